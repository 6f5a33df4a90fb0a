// Bench helper for the recorder. The stream is the test server's ICY radio (48 kbit/s
// MP3 with a title), served from a thread of this process. Modes:
//   bench_recording play SECONDS RECORD FOLDER
//       plays it with the program's player (sound into a WAV file no one reads),
//       recording into FOLDER when RECORD is 1, and prints "cpu_s X" and "wall_s Y":
//       the process's CPU time over the SECONDS after the first title arrived.
//   bench_recording hold KBITS MINUTES
//       feeds the recorder MINUTES of a MP3 stream at KBITS kbit/s (frames made by
//       ffmpeg), not recording, and prints "held_bytes N" and "rss_growth_bytes N": what
//       holding the song since its start costs.
//   bench_recording first FOLDER
//       plays it, presses "Записати" three seconds after the first title, and prints
//       "first_file_ms N": from the press to a file in FOLDER that holds a whole frame.
//   bench_recording copy SECONDS RECORD FOLDER URL
//       plays URL, a stream the reader does not read (HLS, TV), with the program's
//       player, recording it into FOLDER by opening it again when RECORD is 1, and
//       prints "cpu_s X" and "wall_s Y" over the SECONDS after it began playing.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

#include "app/RecordingWiring.h"
#include "player/StreamReader.h"
#include "player/VlcPlayer.h"
#include "recording/Recorder.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 rssBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}

struct Playing {
  StreamServer server;
  SilentPlayer silent;
  VlcPlayer player{nullptr, silent.options()};
  recording::Recorder recorder;
  bool titled = false;

  Playing() {
    server.setIcyTitle("Bench - Song");
    followPlayer(&recorder, &player);
    QObject::connect(
        player.streamReader(), &StreamReader::titleRead, &recorder, [this] { titled = true; }, Qt::QueuedConnection);
    player.choose(StationChoice{
        QStringLiteral("Bench"), server.url(QStringLiteral("/radio.mp3")), {}, {}, titles::Encoding::Auto});
  }
};

// Runs the event loop until done(), looking every 10 ms (no busy wait: the CPU is measured).
void waitFor(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(10);
  if (!done()) loop.exec();
}

int play(double seconds, bool record, const QString& folder) {
  Playing p;
  waitFor([&] { return p.titled; });
  if (record && !p.recorder.start(folder)) return 1;
  const double cpu = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  waitFor([&] { return wall.elapsed() >= qint64(seconds * 1000); });
  std::printf("cpu_s %.3f\nwall_s %.3f\n", cpuSeconds() - cpu, double(wall.elapsed()) / 1000);
  return p.recorder.isRecording() == record ? 0 : 1;
}

int hold(int kbits, int minutes) {
  QTemporaryDir dir;
  const QString mp3 = dir.filePath(QStringLiteral("a.mp3"));
  if (QProcess::execute(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("sine=frequency=1000:duration=60"),
                         QStringLiteral("-b:a"), QStringLiteral("%1k").arg(kbits), mp3}) != 0)
    return 1;
  QFile file(mp3);
  if (!file.open(QIODevice::ReadOnly)) return 1;
  const QByteArray minute = file.readAll();
  recording::Recorder recorder;
  recorder.streamBegan();
  recorder.title("A");
  const qint64 before = rssBytes();
  for (int m = 0; m < minutes; ++m)
    for (qsizetype at = 0; at < minute.size(); at += 4096) recorder.audio(minute.mid(at, 4096));
  std::printf("held_bytes %lld\nrss_growth_bytes %lld\n", static_cast<long long>(recorder.heldBytes()),
              static_cast<long long>(rssBytes() - before));
  return 0;
}

int first(const QString& folder) {
  Playing p;
  waitFor([&] { return p.titled; });
  QElapsedTimer settle;
  settle.start();
  waitFor([&] { return settle.elapsed() >= 3000; });
  QElapsedTimer timer;
  timer.start();
  if (!p.recorder.start(folder)) return 1;
  // A whole frame of this 48 kbit/s stream is 156 bytes.
  waitFor([&] {
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
      if (f.size() >= 157) return true;
    return false;
  });
  std::printf("first_file_ms %lld\n", static_cast<long long>(timer.elapsed()));
  return 0;
}

int copy(double seconds, bool record, const QString& folder, const QString& url) {
  SilentPlayer silent;
  VlcPlayer player(nullptr, silent.options());
  recording::Recorder recorder;
  followPlayer(&recorder, &player);
  player.choose(StationChoice{QStringLiteral("Bench TV"), url, {}, {}, titles::Encoding::Auto});
  waitFor([&] { return player.nowPlaying()->state().state == PlayerState::Playing; });
  if (record && !recorder.start(folder)) return 1;
  const double cpu = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  waitFor([&] { return wall.elapsed() >= qint64(seconds * 1000); });
  std::printf("cpu_s %.3f\nwall_s %.3f\n", cpuSeconds() - cpu, double(wall.elapsed()) / 1000);
  return recorder.isRecording() == record ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 5 && args[1] == QLatin1String("play"))
    return play(args[2].toDouble(), args[3] == QLatin1String("1"), args[4]);
  if (args.size() == 4 && args[1] == QLatin1String("hold")) return hold(args[2].toInt(), args[3].toInt());
  if (args.size() == 3 && args[1] == QLatin1String("first")) return first(args[2]);
  if (args.size() == 6 && args[1] == QLatin1String("copy"))
    return copy(args[2].toDouble(), args[3] == QLatin1String("1"), args[4], args[5]);
  std::fprintf(stderr, "usage: see the comment at the top of bench/recording.cpp\n");
  return 2;
}
