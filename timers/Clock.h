#pragma once
// The one clock for everything timed in the program: the sleep timer, the alarm and
// (later) scheduled recordings each keep one due time here, on the wall clock, since a
// user means 7:00 on the clock, not some seconds of running time. The clock looks at
// the wall clock when the next due time comes, at least once a minute, at once when a
// look finds the wall clock jumped against the monotonic one (a suspend, the time set),
// and when the machine says it has resumed (ResumeWatch). An entry whose time passed
// while the machine slept fires on resume, late. The clock cannot wake a sleeping
// machine. GUI thread.
//
// The one rule when several are due together (or one is due while another runs):
//   - the alarm wins over the sleep timer: a sleep timer due while the alarm is due or
//     sounding is overruled (it stops nothing), and an alarm that fires overrules a
//     sleep timer that is fading;
//   - a scheduled recording goes on through both: it neither overrules nor is overruled.
//     The recorder schedules TimedKind::Recording here and starts on fired().
// Tests give the clock a wall clock of their own (setSource) and move it.
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QSet>

#include <functional>

class QTimer;

enum class TimedKind { Alarm, SleepTimer, Recording };

class Clock : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxLookMs = 60000;  // the longest time between two looks
  static constexpr int kJumpMs = 2000;      // a wall clock off the monotonic by more has jumped

  explicit Clock(QObject* parent = nullptr);

  QDateTime now() const;
  // A wall clock of the test's own; the clock looks at it at once.
  void setSource(std::function<QDateTime()> source);
  // The longest time between two looks (tests shorten it to see a jump soon).
  void setMaxLookMs(int ms);

  // One due time a kind; scheduling again moves it. A time already past fires at the next look.
  void schedule(TimedKind kind, const QDateTime& due);
  void cancel(TimedKind kind);
  QDateTime dueOf(TimedKind kind) const;  // null when none
  // A kind that is doing its work (the alarm sounding, the sleep timer fading) says so
  // here, for the rule.
  void setRunning(TimedKind kind, bool running);
  bool isRunning(TimedKind kind) const { return running_.contains(kind); }

  // Looks at the wall clock now: fires or overrules what is due.
  void look();

  // A date and time on the same clock as `like` (local time, or its zone).
  static QDateTime onClockOf(const QDateTime& like, const QDate& date, const QTime& time);

  // Whether `winner` firing or running overrules `loser`.
  static bool overrules(TimedKind winner, TimedKind loser);

 Q_SIGNALS:
  // `due` was the time asked; `now` may be later (after a suspend).
  void fired(TimedKind kind, const QDateTime& due, const QDateTime& now);
  // The kind was due or running, and one that wins over it is firing or running: it
  // must stop its work and do nothing more.
  void overruled(TimedKind kind);
  // The wall clock moved against the monotonic one by `jumpMs` (positive: forward).
  void jumped(qint64 jumpMs);

 private:
  void arm();

  std::function<QDateTime()> source_;
  QMap<TimedKind, QDateTime> due_;
  QSet<TimedKind> running_;
  QTimer* timer_;
  int maxLookMs_ = kMaxLookMs;
  QElapsedTimer monotonic_;
  QDateTime lastLook_;
  bool looking_ = false;
};
