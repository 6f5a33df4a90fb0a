#pragma once
// What a player test watches from outside: every status text the player reports,
// with the time it came. The GUI thread's stalls are measured with the program's own
// StallProbe, run always, against the bound below.
#include <QElapsedTimer>
#include <QList>
#include <QStringList>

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

// The longest stall of the GUI thread a player command may cause, as StallProbe counts
// it, beyond its 5 ms tick: the event loop turns at least every 100 ms.
constexpr qint64 kMostStallMs = 95;
