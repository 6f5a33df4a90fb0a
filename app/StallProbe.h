#pragma once
// Measures how long the GUI thread's event loop goes without turning, for tests and
// benches: when QT_LOGGING_RULES turns "kvelora.stall.info" on, a short timer ticks
// while the loop runs and the longest gap beyond its interval is logged at the end
// ("longest stall N ms"). Off by default, and then it costs nothing. GUI thread.
#include <QElapsedTimer>
#include <QObject>

class QTimer;

class StallProbe : public QObject {
 public:
  StallProbe();
  ~StallProbe() override;  // logs the result

 private:
  void tick();

  QTimer* timer_ = nullptr;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longest_ = 0;
};
