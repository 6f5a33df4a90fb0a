// The program's own ticker on the display it is given, for instruction counts beside
// bench_ticker_floor's bare ways: the main window built as the program builds it
// (skins on, player and browser doubles), shown, with a status scrolling (or, with
// "empty" as the first argument, none), for as many of its real 16 ms ticks as the
// second argument says, and then the program quits. GUI thread only.
#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "support/Harness.h"
#include "windows/Unit1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool empty = argc > 1 && QByteArray(argv[1]) == "empty";
  const long ticksWanted = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 600;
  Harness::Options options;
  options.skins = true;
  Harness harness(options);
  harness.start();
  Form1->show();
  if (!empty) harness.player()->reportStatus(QStringLiteral("Підключення до сервера... буферизація 100 %"));
  long ticks = 0;
  // Counted by a 16 ms clock of its own: with the status empty the ticker's timer stops.
  QTimer clock;
  clock.setInterval(16);
  QObject::connect(&clock, &QTimer::timeout, &app, [&] {
    if (++ticks >= ticksWanted) QCoreApplication::exit(0);
  });
  clock.start();
  if (ticksWanted <= 0) QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}
