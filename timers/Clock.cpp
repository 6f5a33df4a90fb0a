/*
 * Keeps one wall-clock due time per TimedKind and checks them from a single-shot precise timer
 * that arm() points at the nearest due time, capped at maxLookMs_. Each look compares how far the
 * wall clock moved against the monotonic timer to spot jumps. It then fires the due kinds in enum
 * order, weighing overrules() against kinds firing in the same look and kinds marked running.
 */
#include "timers/Clock.h"

#include <QTimeZone>
#include <QTimer>

#include <algorithm>

#include "platform/Log.h"

Clock::Clock(QObject* parent)
    : QObject(parent), source_([] { return QDateTime::currentDateTime(); }), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  // A coarse timer may come 5 % late: a minute's look would be three seconds off.
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &Clock::look);
  monotonic_.start();
  // lastLook_ and the monotonic timer start together, so the first look's two deltas cover the
  // same span.
  lastLook_ = now();
  arm();
}

QDateTime Clock::now() const { return source_(); }

void Clock::setSource(std::function<QDateTime()> source) {
  source_ = std::move(source);
  // Restarting both references here keeps a switch of source from being reported as a jump.
  monotonic_.restart();
  lastLook_ = now();
  look();
}

void Clock::setMaxLookMs(int ms) {
  // The cap is the timer's wait when nothing is due, so it is kept at 1 ms or more.
  maxLookMs_ = std::max(1, ms);
  arm();
}

void Clock::schedule(TimedKind kind, const QDateTime& due) {
  if (!due.isValid()) {
    cancel(kind);
    return;
  }
  // insert replaces an earlier time of the same kind, so each kind holds at most one due time.
  due_.insert(kind, due);
  arm();
}

void Clock::cancel(TimedKind kind) {
  due_.remove(kind);
  arm();
}

QDateTime Clock::dueOf(TimedKind kind) const { return due_.value(kind); }

void Clock::setRunning(TimedKind kind, bool running) {
  if (running)
    running_.insert(kind);
  else
    running_.remove(kind);
}

QDateTime Clock::onClockOf(const QDateTime& like, const QDate& date, const QTime& time) {
  if (like.timeSpec() == Qt::LocalTime) return QDateTime(date, time);
  return QDateTime(date, time, like.timeZone());
}

bool Clock::overrules(TimedKind winner, TimedKind loser) {
  return winner == TimedKind::Alarm && loser == TimedKind::SleepTimer;
}

void Clock::look() {
  if (looking_) return;  // a handler of fired() that schedules again is looked at next time
  looking_ = true;
  const QDateTime wall = now();
  // restart() returns the span since the last look and begins the next one. Example: 60000 ms on
  // the monotonic timer while the wall clock moved 3660000 ms (set an hour ahead) gives a
  // difference of 3600000, more than kJumpMs, so jumped(3600000) is emitted.
  const qint64 monotonicMs = monotonic_.restart();
  const qint64 wallMs = lastLook_.msecsTo(wall);
  lastLook_ = wall;
  if (std::abs(wallMs - monotonicMs) > kJumpMs) {
    qCInfo(timersLog, "the wall clock jumped by %lld ms", static_cast<long long>(wallMs - monotonicMs));
    Q_EMIT jumped(wallMs - monotonicMs);
  }
  // What is due, the winners first (the enum's order).
  QList<TimedKind> due;
  for (auto it = due_.cbegin(); it != due_.cend(); ++it)
    if (it.value() <= wall) due.append(it.key());
  // Alarm sorts before SleepTimer, so an alarm due in the same look is already in firing when the
  // sleep timer is weighed.
  std::sort(due.begin(), due.end());
  QList<TimedKind> firing;
  for (const TimedKind kind : due) {
    // take removes the entry whether it fires or is overruled, so the kind stays unscheduled until
    // scheduled again.
    const QDateTime at = due_.take(kind);
    const bool beaten =
        std::any_of(firing.cbegin(), firing.cend(), [kind](TimedKind w) { return overrules(w, kind); }) ||
        std::any_of(running_.cbegin(), running_.cend(),
                    [kind](TimedKind w) { return w != kind && overrules(w, kind); });
    if (beaten) {
      qCInfo(timersLog, "kind %d due at %s is overruled", int(kind), qPrintable(at.toString(Qt::ISODate)));
      Q_EMIT overruled(kind);
      continue;
    }
    firing.append(kind);
    // A kind this one wins over that is at work stops now.
    for (const TimedKind other : QList<TimedKind>(running_.cbegin(), running_.cend()))
      if (overrules(kind, other)) {
        running_.remove(other);
        Q_EMIT overruled(other);
      }
    qCInfo(timersLog, "kind %d due at %s fires at %s", int(kind), qPrintable(at.toString(Qt::ISODate)),
           qPrintable(wall.toString(Qt::ISODate)));
    Q_EMIT fired(kind, at, wall);
  }
  looking_ = false;
  arm();
}

// The next look: when the nearest due time comes, and within a minute in any case.
void Clock::arm() {
  qint64 wait = maxLookMs_;
  const QDateTime wall = now();
  // A past due time gives a wait of 0 rather than a negative one. Example: with a cap of 60000 and
  // entries 1500 ms and -200 ms away, the wait is 0.
  for (const QDateTime& at : std::as_const(due_)) wait = std::min(wait, std::max<qint64>(0, wall.msecsTo(at)));
  timer_->start(static_cast<int>(wait));
}
