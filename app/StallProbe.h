#pragma once
// Measures how long the GUI thread's event loop goes without turning, for tests and
// benches: a short timer ticks while the loop runs, and the longest gap beyond its
// interval is kept. In the program it runs only when QT_LOGGING_RULES turns
// "kvelora.stall.info" on, and logs the result at the end ("longest stall N ms");
// off, it costs nothing. A test measures with it always on. GUI thread.
#include <QElapsedTimer>
#include <QObject>

class QTimer;

class StallProbe : public QObject {
 public:
  enum class When { loggingAsks, always };
  explicit StallProbe(When when = When::loggingAsks);
  ~StallProbe() override;  // logs the result when logging asked for it

  // The longest gap so far, in ms.
  qint64 longestMs() const { return longest_; }

 private:
  void tick();

  QTimer* timer_ = nullptr;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  qint64 longest_ = 0;
};
