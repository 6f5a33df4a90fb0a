// What one video frame costs the GUI thread, in the main window as the program builds
// it (skins on, the real player, a browser double, sound into a file): plays the
// locator given for as many frames as the second argument says, counted from the
// first frame shown, then prints the GUI thread's and the process's CPU per frame and
// the format of the window's backing store, and quits. The ticker's timer is held
// stopped (unless "ticker" is the third argument), so the figures are the video's
// alone. For instruction counts run it under callgrind twice with two frame counts and
// take the difference (bench/video_paint.py does). GUI thread only.
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "player/MediaPlayer.h"
#include "player/VlcPlayer.h"
#include "support/Harness.h"
#include "windows/Unit1.h"

namespace {

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_video_paint URL FRAMES [ticker]\n");
    return 2;
  }
  const QString url = QString::fromLocal8Bit(argv[1]);
  const quint64 framesWanted = std::strtoull(argv[2], nullptr, 10);
  const bool ticker = argc > 3 && QByteArray(argv[3]) == "ticker";
  Harness::Options options;
  options.skins = true;
  options.realPlayer = true;
  options.audioFile = QDir::temp().filePath(QStringLiteral("bench-video-paint-%1.wav").arg(app.applicationPid()));
  Harness harness(options);
  harness.start();
  Form1->show();
  auto* player = qobject_cast<VlcPlayer*>(Form1->WMP);
  if (!player) return 2;
  if (!ticker) {
    // Connected after the window's own handler, which starts the ticker on a status.
    QObject::connect(
        Form1->WMP, &MediaPlayer::StatusChange, &app, [] { Form1->Timer1->stop(); }, Qt::QueuedConnection);
  }
  player->setURL(url);

  quint64 firstFrames = 0;
  double guiStart = 0, processStart = 0, wallStart = 0;
  // A check a second: counting frames costs the same one wakeup a second at any frame count.
  QTimer check;
  check.setInterval(1000);
  QObject::connect(&check, &QTimer::timeout, &app, [&] {
    const quint64 frames = player->framesShown();
    if (firstFrames == 0) {
      if (frames == 0) return;
      firstFrames = frames;
      guiStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      wallStart = cpuSeconds(CLOCK_MONOTONIC);
      return;
    }
    if (frames - firstFrames < framesWanted) return;
    const double shown = double(frames - firstFrames);
    const double wall = cpuSeconds(CLOCK_MONOTONIC) - wallStart;
    const double gui = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - guiStart;
    const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    const auto* store = dynamic_cast<const QImage*>(Form1->backingStore()->paintDevice());
    const QImage frame = player->picture().frame();
    std::printf("frames %.0f\nseconds %.2f\ngui_us_per_frame %.1f\nprocess_us_per_frame %.1f\n", shown, wall,
                gui / shown * 1e6, process / shown * 1e6);
    std::printf("gui_cpu_percent %.3f\nprocess_cpu_percent %.3f\n", gui / wall * 100, process / wall * 100);
    const QRect placed = player->picture().placed(player->rect());
    std::printf("frame %dx%d format %d, shown at %dx%d\nbacking_store_format %d\n", frame.width(), frame.height(),
                int(frame.format()), placed.width(), placed.height(), store ? int(store->format()) : -1);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  check.start();
  const int result = app.exec();
  QFile::remove(options.audioFile);
  return result;
}
