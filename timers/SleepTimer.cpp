#include "timers/SleepTimer.h"

#include <algorithm>

#include "platform/Log.h"
#include "player/MediaPlayer.h"
#include "timers/PlayerCalls.h"
#include "timers/VolumeGlide.h"

namespace {

// Whether the player makes or is about to make sound: a fade is worth running.
bool sounding(const MediaPlayer* player) {
  switch (player->state().state) {
    case PlayerState::Opening:
    case PlayerState::Buffering:
    case PlayerState::Playing:
    case PlayerState::Reconnecting: return true;
    default: return false;
  }
}

}  // namespace

SleepTimer::SleepTimer(Clock& clock, SleepTimerHost host, QObject* parent)
    : QObject(parent), clock_(clock), host_(std::move(host)), glide_(new VolumeGlide(this)) {
  connect(&clock_, &Clock::fired, this, [this](TimedKind kind) { fired(kind); });
  connect(&clock_, &Clock::overruled, this, &SleepTimer::overruled);
  connect(glide_, &VolumeGlide::finished, this, &SleepTimer::fadeFinished);
}

QDateTime SleepTimer::nextTime(const QDateTime& now, const QTime& time) {
  QDateTime at = Clock::onClockOf(now, now.date(), time);
  if (at <= now) at = Clock::onClockOf(now, now.date().addDays(1), time);
  return at;
}

QString SleepTimer::leftText(qint64 seconds) {
  const qint64 s = std::max<qint64>(0, seconds);
  if (s >= 3600)
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void SleepTimer::startIn(int minutes) { startUntil(clock_.now().addSecs(60LL * std::clamp(minutes, 1, kMaxMinutes))); }

void SleepTimer::startAt(const QTime& time) {
  if (time.isValid()) startUntil(nextTime(clock_.now(), time));
}

void SleepTimer::extend(int minutes) {
  if (phase_ == Phase::Off || minutes <= 0) return;
  const QDateTime from = std::max(endsAt_, clock_.now());
  if (phase_ == Phase::Fading) endFade(true);
  startUntil(from.addSecs(60LL * minutes));
}

void SleepTimer::cancel() {
  if (phase_ == Phase::Fading) endFade(true);
  clock_.cancel(TimedKind::SleepTimer);
  endsAt_ = QDateTime();
  setPhase(Phase::Off);
}

void SleepTimer::userSetVolume() {
  if (phase_ != Phase::Fading) return;
  qCInfo(timersLog, "sleep timer: the user set the volume during the fade; the timer is off");
  endFade(false);
  endsAt_ = QDateTime();
  setPhase(Phase::Off);
}

void SleepTimer::setFadeSeconds(int seconds) {
  fadeSeconds_ = std::clamp(seconds, kMinFadeSeconds, kMaxFadeSeconds);
  if (phase_ == Phase::Counting) startUntil(endsAt_);  // the fade's start moves with it
}

qint64 SleepTimer::secondsLeft() const {
  if (phase_ == Phase::Off) return 0;
  return std::max<qint64>(0, (clock_.now().msecsTo(endsAt_) + 999) / 1000);
}

// The fade starts its length before the end, so that the sound is gone at the end.
void SleepTimer::startUntil(const QDateTime& end) {
  if (phase_ == Phase::Fading) endFade(true);
  endsAt_ = end;
  setPhase(Phase::Counting);
  clock_.schedule(TimedKind::SleepTimer, end.addSecs(-fadeSeconds_));
  qCInfo(timersLog, "sleep timer: ends at %s", qPrintable(end.toString(Qt::ISODate)));
}

// Fires at the fade's start, or late after a suspend.
void SleepTimer::fired(TimedKind kind) {
  if (kind != TimedKind::SleepTimer || phase_ != Phase::Counting) return;
  if (!sounding(host_.player)) {
    qCInfo(timersLog, "sleep timer: nothing plays; done");
    fadeFinished();
    return;
  }
  volumeBefore_ = host_.player->volume();
  setPhase(Phase::Fading);
  clock_.setRunning(TimedKind::SleepTimer, true);
  // On time, the fade ends at the end set (shorter when the timer was set for less than
  // the fade); late, past the shortest fade, it runs its whole length from now.
  const qint64 leftMs = clock_.now().msecsTo(endsAt_);
  const qint64 fadeMs = 1000LL * fadeSeconds_;
  const qint64 runMs = leftMs >= 1000LL * kMinFadeSeconds ? std::min(leftMs, fadeMs) : fadeMs;
  glide_->start(host_.player, VolumeGlide::Direction::Down, volumeBefore_, static_cast<int>(runMs));
}

// The alarm fired: a fade stops (the alarm sets its own volume) and the timer is off.
void SleepTimer::overruled(TimedKind kind) {
  if (kind != TimedKind::SleepTimer) return;
  qCInfo(timersLog, "sleep timer: overruled by the alarm");
  if (phase_ == Phase::Fading) endFade(true);
  endsAt_ = QDateTime();
  setPhase(Phase::Off);
}

void SleepTimer::fadeFinished() {
  const int volume = volumeBefore_;
  clock_.setRunning(TimedKind::SleepTimer, false);
  volumeBefore_ = -1;
  endsAt_ = QDateTime();
  setPhase(Phase::Off);
  if (host_.stop) host_.stop();
  // After the stop: the player runs its commands in order, so the stop is in force first.
  if (volume >= 0) playercalls::setVolume(host_.player, volume);
  qCInfo(timersLog, "sleep timer: playback stopped");
  Q_EMIT done();
  if (!quitWhenDone_ || !host_.quit) return;
  if (host_.alarmSet && host_.alarmSet()) {
    qCInfo(timersLog, "sleep timer: an alarm is set; the program stays to ring it");
    return;
  }
  host_.quit();
}

void SleepTimer::endFade(bool restoreVolume) {
  glide_->stop();
  clock_.setRunning(TimedKind::SleepTimer, false);
  if (restoreVolume && volumeBefore_ >= 0) playercalls::setVolume(host_.player, volumeBefore_);
  volumeBefore_ = -1;
}

void SleepTimer::setPhase(Phase phase) {
  phase_ = phase;
  Q_EMIT changed();
}
