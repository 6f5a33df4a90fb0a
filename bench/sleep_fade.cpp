// One run of the sleep timer's fade bench: the real player plays the test stream
// server's tone (its sound into a WAV file no one reads), and after a settling time
// either plays on ("plain") or runs the sleep timer's fade over the window ("fade"),
// the timer set so that the fade starts as the window starts and ends just after it.
// Prints one line: the process's CPU time and the GUI thread's over the window (ms, from
// the kernel's per-thread clocks, nanosecond resolution), the window's wall time (ms),
// the player's volume at the window's end, and 1 when a fade was still running then
// (always 1 for "plain"). GUI thread, with the player's and the stream
// server's threads beside it.
//   bench_sleep_fade plain|fade SECONDS
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "player/VlcPlayer.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "timers/Clock.h"
#include "timers/SleepTimer.h"

namespace {

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

constexpr int kSettleMs = 4000;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool fade = argc > 1 && QByteArray(argv[1]) == "fade";
  const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 25;
  StreamServer server;
  SilentPlayer silent;
  VlcPlayer player(nullptr, silent.options());
  player.setVolume(80);
  Clock clock;
  qint64 shiftMs = 0;
  clock.setSource([&shiftMs] { return QDateTime::currentDateTime().addMSecs(shiftMs); });
  SleepTimer timer(clock, SleepTimerHost{&player, [&player] { player.stop(); }, {}, {}});
  // The fade runs a little past the window, so the window sees fading only.
  timer.setFadeSeconds(seconds + 2);
  player.setURL(server.url(QStringLiteral("/tone.mp3")));

  double processStart = 0, guiStart = 0;
  QElapsedTimer wall;
  QTimer::singleShot(kSettleMs, &app, [&] {
    if (player.state().state != PlayerState::Playing) {
      std::fprintf(stderr, "the tone does not play: %s\n", qPrintable(player.status()));
      QCoreApplication::exit(1);
      return;
    }
    if (fade) {
      timer.startIn(1);
      shiftMs = 60'000 - 1000LL * timer.fadeSeconds();  // the clock moved to the fade's start
      clock.look();
    }
    processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    guiStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, [&] {
      const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
      const double gui = cpuMs(CLOCK_THREAD_CPUTIME_ID) - guiStart;
      const bool fading = timer.phase() == SleepTimer::Phase::Fading;
      std::printf("%.3f %.3f %lld %d %d\n", process, gui, static_cast<long long>(wall.elapsed()), player.volume(),
                  fade ? int(fading) : 1);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  });
  return app.exec();
}
