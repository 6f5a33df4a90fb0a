// Bench helper. Two modes:
//   bench_first_audio serve
//       runs the test stream server and prints "port N"; runs until killed.
//   bench_first_audio play URL WAV CACHING_MS SECONDS
//       plays URL with the program's player (audio to WAV through libVLC's file
//       output) once libVLC has started, prints "first_audio_ms N" measured from setting URL to the first
//       decoded audio reaching the file, then after SECONDS prints "audio_s X" and
//       "wall_s Y": how much audio came out over how long since first audio.
//   bench_first_audio change URL_A URL_B WAV CACHING_MS
//       a channel change: plays URL_A until its audio has flowed for a second, then
//       hands over URL_B and prints "first_audio_ms N" measured from that hand-over to
//       the first decoded audio of URL_B (libVLC's file output starts its file anew
//       for each stream, so B's audio is a short file where A's was a long one).
// KVELORA_VLC_ARGS adds libVLC options in both.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

#include "player/VlcPlayer.h"
#include "support/StreamServer.h"
#include "support/WavTone.h"

namespace {

int serve(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  StreamServer server;
  std::printf("port %u\n", unsigned(server.port()));
  std::fflush(stdout);
  return app.exec();
}

PlayerOptions fileOutputOptions(const QString& wav, int cachingMs) {
  PlayerOptions options;
  options.networkCachingMs = cachingMs;
  options.streamReader = PlayerOptions::fromEnvironment().streamReader;  // KVELORA_STREAM_READER=off: libVLC's
  options.vlcArguments = QStringList{QStringLiteral("--aout=afile"), QStringLiteral("--audiofile-file=") + wav} +
                         PlayerOptions::fromEnvironment().vlcArguments;
  return options;
}

int change(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString wav = QString::fromLocal8Bit(argv[4]);
  QFile::remove(wav);
  auto* player = new VlcPlayer(nullptr, fileOutputOptions(wav, QString::fromLocal8Bit(argv[5]).toInt()));
  QElapsedTimer clock;
  QElapsedTimer playingA;
  qint64 sizeOfA = 0;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const qint64 size = QFileInfo(wav).size();
    if (!playingA.isValid()) {
      if (size > 44) playingA.start();
    } else if (!clock.isValid()) {
      if (playingA.elapsed() >= 1000) {
        sizeOfA = size;
        clock.start();
        player->setURL(QString::fromLocal8Bit(argv[3]));
      }
    } else if (size > 44 && size < sizeOfA / 2) {
      std::printf("first_audio_ms %lld\n", clock.elapsed());
      std::fflush(stdout);
      delete player;
      app.quit();
    }
  });
  player->setURL(QString::fromLocal8Bit(argv[2]));
  poll.start(1);
  QTimer::singleShot(30000, &app, [&] { app.exit(1); });
  return app.exec();
}

int play(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString url = QString::fromLocal8Bit(argv[2]);
  const QString wav = QString::fromLocal8Bit(argv[3]);
  const int seconds = QString::fromLocal8Bit(argv[5]).toInt();
  const PlayerOptions options = fileOutputOptions(wav, QString::fromLocal8Bit(argv[4]).toInt());
  QFile::remove(wav);
  auto* player = new VlcPlayer(nullptr, options);
  // A channel change: libVLC has started before the locator is handed over.
  while (player->isStarting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QElapsedTimer clock;
  QElapsedTimer sinceAudio;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!sinceAudio.isValid() && QFileInfo(wav).size() > 44) {
      std::printf("first_audio_ms %lld\n", clock.elapsed());
      std::fflush(stdout);
      sinceAudio.start();
      poll.setInterval(100);
    }
    if (sinceAudio.isValid() && sinceAudio.elapsed() >= seconds * 1000) {
      poll.stop();
      const double wall = sinceAudio.elapsed() / 1000.0;
      delete player;  // completes the WAV header
      std::printf("audio_s %.2f\nwall_s %.2f\n", WavTone::measure(wav, 1000, 0).seconds, wall);
      app.quit();
    }
  });
  clock.start();
  player->setURL(url);
  poll.start(1);
  QTimer::singleShot((seconds + 15) * 1000, &app, [&] { app.exit(1); });
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && qstrcmp(argv[1], "serve") == 0) return serve(argc, argv);
  if (argc >= 6 && qstrcmp(argv[1], "play") == 0) return play(argc, argv);
  if (argc >= 6 && qstrcmp(argv[1], "change") == 0) return change(argc, argv);
  std::fprintf(
      stderr, "usage: bench_first_audio serve | play URL WAV CACHING_MS SECONDS | change URL_A URL_B WAV CACHING_MS\n");
  return 2;
}
