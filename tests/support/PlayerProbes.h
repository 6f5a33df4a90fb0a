#pragma once
// What a player test watches from outside: every status text the player reports,
// with the time it came, and the longest stall of the GUI thread's event loop.
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class MediaPlayer;

// Collects every status text the player reports, as the status handler reads it.
class StatusLog {
 public:
  explicit StatusLog(MediaPlayer& player);
  QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
  // The texts with buffering percentages folded into one word, repeats dropped.
  QStringList steps() const;
  // Milliseconds from the log's start to the first report of `text` after `fromIndex`, or -1.
  qint64 timeOf(const QString& text, int fromIndex = 0) const;

  QStringList texts;
  QList<qint64> times;  // ms since the log started, one per text
  QElapsedTimer clock;
};

// Measures the longest gap between turns of the GUI thread's event loop.
class StallMeter : public QObject {
 public:
  StallMeter();
  qint64 longestMs() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};
