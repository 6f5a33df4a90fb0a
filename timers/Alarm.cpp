#include "timers/Alarm.h"

#include <QTimer>

#include <algorithm>

#include "platform/Log.h"
#include "player/MediaPlayer.h"
#include "timers/PlayerCalls.h"
#include "timers/VolumeGlide.h"

Alarm::Alarm(Clock& clock, AlarmHost host, QObject* parent)
    : QObject(parent),
      clock_(clock),
      host_(std::move(host)),
      glide_(new VolumeGlide(this)),
      stationWait_(new QTimer(this)) {
  stationWait_->setSingleShot(true);
  stationWait_->setInterval(kStationWaitMs);
  connect(stationWait_, &QTimer::timeout, this, [this] {
    if (phase_ == Phase::Ringing && !stationSounded_) {
      qCInfo(timersLog, "alarm: the station has not sounded within %d ms", kStationWaitMs);
      playOwnSound();
    }
  });
  connect(&clock_, &Clock::fired, this, [this](TimedKind kind, const QDateTime& due) { fired(kind, due); });
  if (host_.player) connect(host_.player, &MediaPlayer::StatusChange, this, &Alarm::playerChanged);
}

Alarm::~Alarm() {
  if (soundPlayer_) delete soundPlayer_.data();
}

QDateTime Alarm::nextOccurrence(const QDateTime& after, const QTime& time, AlarmRepeat repeat) {
  for (int day = 0; day <= 7; ++day) {
    const QDate date = after.date().addDays(day);
    if (repeat == AlarmRepeat::Weekdays && date.dayOfWeek() > 5) continue;
    QDateTime at = Clock::onClockOf(after, date, time);
    // A time the clocks skip (the spring change) rings at the same time on the new clock.
    if (!at.isValid()) at = Clock::onClockOf(after, date, time.addSecs(3600));
    if (at > after) return at;
  }
  return {};
}

void Alarm::configure(const AlarmSetting& setting) {
  if (phase_ == Phase::Ringing || phase_ == Phase::Snoozed) silence();
  setting_ = setting;
  setting_.level = std::clamp(setting_.level, 1, 100);
  setting_.riseSeconds = std::clamp(setting_.riseSeconds, AlarmSetting::kMinRiseSeconds, AlarmSetting::kMaxRiseSeconds);
  if (setting_.on && setting_.time.isValid()) {
    armNext(clock_.now());
  } else {
    clock_.cancel(TimedKind::Alarm);
    ringAt_ = QDateTime();
    setPhase(Phase::Off);
  }
}

bool Alarm::ownSound() const { return soundOn_; }

MediaPlayer* Alarm::soundPlayer() const { return soundOn_ ? soundPlayer_ : nullptr; }

QDateTime Alarm::nextAt() const {
  return phase_ == Phase::Armed || phase_ == Phase::Snoozed ? clock_.dueOf(TimedKind::Alarm) : QDateTime();
}

void Alarm::armNext(const QDateTime& after) {
  ringAt_ = nextOccurrence(after, setting_.time, setting_.repeat);
  clock_.schedule(TimedKind::Alarm, ringAt_);
  qCInfo(timersLog, "alarm: armed for %s", qPrintable(ringAt_.toString(Qt::ISODate)));
  setPhase(Phase::Armed);
}

void Alarm::fired(TimedKind kind, const QDateTime& due) {
  if (kind != TimedKind::Alarm || (phase_ != Phase::Armed && phase_ != Phase::Snoozed)) return;
  if (phase_ == Phase::Armed) ringAt_ = due;
  ring();
}

// As if its time had come now: through the clock, so its rule applies (a fading sleep
// timer stops).
void Alarm::ringNow() {
  if (phase_ == Phase::Ringing) return;
  phase_ = Phase::Armed;
  clock_.schedule(TimedKind::Alarm, clock_.now());
  clock_.look();
}

void Alarm::ring() {
  qCInfo(timersLog, "alarm: ringing, station %s", qPrintable(setting_.stationUrl));
  clock_.setRunning(TimedKind::Alarm, true);
  volumeBefore_ = host_.player->volume();
  stationSounded_ = false;
  setPhase(Phase::Ringing);
  Q_EMIT rang();
  playercalls::setVolume(host_.player, 0);
  glide_->start(host_.player, VolumeGlide::Direction::Up, setting_.level, 1000 * setting_.riseSeconds);
  if (setting_.stationUrl.isEmpty()) {
    playOwnSound();
    return;
  }
  stationWait_->start();
  if (host_.play) host_.play(setting_.stationName, setting_.stationUrl, setting_.headers);
}

// Playing is the station sounding. A failure, before or after, is no sound: the alarm's
// own sound plays at once. A station that dropped and is being reopened has 15 s again
// to come back.
void Alarm::playerChanged() {
  if (phase_ != Phase::Ringing || soundOn_ || silencing_) return;
  const PlayerState state = host_.player->state().state;
  if (state == PlayerState::Playing && !stationSounded_) {
    qCInfo(timersLog, "alarm: the station sounds");
    stationSounded_ = true;
    stationWait_->stop();
  } else if (state == PlayerState::Reconnecting && stationSounded_) {
    qCInfo(timersLog, "alarm: the station dropped; waiting for it again");
    stationSounded_ = false;
    stationWait_->start();
  } else if (state == PlayerState::Failed) {
    qCInfo(timersLog, "alarm: the station is gone (%s)", qPrintable(host_.player->state().text()));
    playOwnSound();
  }
}

void Alarm::playOwnSound() {
  stationWait_->stop();
  if (soundOn_) return;
  const QString locator = host_.soundLocator ? host_.soundLocator() : QString();
  if (!host_.makeSoundPlayer || locator.isEmpty()) {
    qCWarning(timersLog, "alarm: its own sound is not available");
    return;
  }
  soundOn_ = true;
  if (!soundPlayer_) {
    // Made once and kept: taking a libVLC player down waits for libVLC, which the GUI
    // thread must not do at each answer.
    soundPlayer_ = host_.makeSoundPlayer();
    connect(soundPlayer_, &MediaPlayer::StatusChange, this, &Alarm::soundChanged);
  }
  if (host_.stop) host_.stop();  // the station that failed does not come in late over the sound
  glide_->moveTo(soundPlayer_);
  if (!glide_->isRunning()) playercalls::setVolume(soundPlayer_, setting_.level);
  soundLocator_ = locator;
  MediaPlayer* sound = soundPlayer_;
  playercalls::quietly("the alarm's sound", [sound, &locator] { sound->setURL(locator); });
  qCInfo(timersLog, "alarm: its own sound plays, %s", qPrintable(locator));
  Q_EMIT changed();
}

// At its end the sound starts again, at once, until the answer.
void Alarm::soundChanged() {
  if (!soundOn_ || silencing_) return;
  const PlayerState state = soundPlayer_->state().state;
  if (state == PlayerState::Failed || state == PlayerState::Reconnecting) {
    MediaPlayer* sound = soundPlayer_;
    const QString locator = soundLocator_;
    playercalls::quietly("the alarm's sound", [sound, &locator] { sound->setURL(locator); });
  }
}

void Alarm::userSetVolume() {
  if (phase_ != Phase::Ringing) return;
  glide_->stop();
  volumeBefore_ = -1;  // their volume stays after the answer
}

// Ends the ringing: the rise, the alarm's own sound and the station.
void Alarm::silence() {
  silencing_ = true;  // the station's stop is ours, not a failure
  glide_->stop();
  stationWait_->stop();
  if (soundOn_) {
    MediaPlayer* sound = soundPlayer_;
    playercalls::quietly("the alarm's sound", [sound] { sound->stop(); });
    soundOn_ = false;
  }
  if (phase_ == Phase::Ringing) {
    if (host_.stop) host_.stop();
    if (volumeBefore_ >= 0) playercalls::setVolume(host_.player, volumeBefore_);
  }
  volumeBefore_ = -1;
  clock_.setRunning(TimedKind::Alarm, false);
  silencing_ = false;
}

void Alarm::stop() {
  if (phase_ != Phase::Ringing && phase_ != Phase::Snoozed) return;
  qCInfo(timersLog, "alarm: stopped");
  const bool wasRinging = phase_ == Phase::Ringing;
  silence();
  clock_.cancel(TimedKind::Alarm);
  if (setting_.repeat == AlarmRepeat::Once) {
    setting_.on = false;
    ringAt_ = QDateTime();
    setPhase(Phase::Off);
    Q_EMIT settingChanged();
  } else {
    armNext(std::max(ringAt_, clock_.now()));
  }
  if (wasRinging) Q_EMIT answered();
}

void Alarm::snooze() {
  if (phase_ != Phase::Ringing) return;
  qCInfo(timersLog, "alarm: snoozed for %d minutes", kSnoozeMinutes);
  silence();
  clock_.schedule(TimedKind::Alarm, clock_.now().addSecs(60 * kSnoozeMinutes));
  setPhase(Phase::Snoozed);
  Q_EMIT answered();
}

void Alarm::setPhase(Phase phase) {
  phase_ = phase;
  Q_EMIT changed();
}
