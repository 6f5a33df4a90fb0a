#pragma once
// The wake-up alarm: at a clock time (once, daily, or on weekdays) it plays a station
// from the favourites or the channel lists through the main player, its volume rising
// evenly in loudness from silence to the alarm's own level (set apart from the slider,
// so a muted slider never means a silent alarm) over the rise time, 60 s unless set.
// If the station has not sounded within 15 s (or within 15 s of dropping), or fails,
// the alarm's own sound plays instead on a player of its own (never the main player,
// whose locator is kept as the start-up channel), started again at each end, the rise
// going on where it was, until the user answers: stop, or snooze for 9 minutes.
// Answering stops the sound and gives the main player back the volume it had before.
// The alarm follows the wall clock through Clock: after a suspend past its time it
// rings on resume, late. GUI thread.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>

#include <functional>

#include "player/StreamHeaders.h"
#include "timers/Clock.h"

class MediaPlayer;
class QTimer;
class VolumeGlide;

enum class AlarmRepeat { Once, Daily, Weekdays };

struct AlarmSetting {
  static constexpr int kDefaultLevel = 60;
  static constexpr int kMinRiseSeconds = 10;
  static constexpr int kMaxRiseSeconds = 600;
  static constexpr int kDefaultRiseSeconds = 60;

  bool on = false;
  QTime time{7, 0};
  AlarmRepeat repeat = AlarmRepeat::Once;
  QString stationName;
  QString stationUrl;
  StreamHeaders headers;      // what the station's server wants, or empty
  int level = kDefaultLevel;  // the alarm's own volume, 1..100
  int riseSeconds = kDefaultRiseSeconds;

  friend bool operator==(const AlarmSetting&, const AlarmSetting&) = default;
};

struct AlarmHost {
  MediaPlayer* player = nullptr;  // the main player
  // Plays a station through the main player, as the stations window does.
  std::function<void(const QString& name, const QString& url, const StreamHeaders& headers)> play;
  std::function<void()> stop;                     // stops as the tray menu's Stop does
  std::function<MediaPlayer*()> makeSoundPlayer;  // a player for the alarm's own sound, made when first needed
  std::function<QString()> soundLocator;          // the alarm's own sound on disk; empty until it is there
};

class Alarm : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSnoozeMinutes = 9;
  static constexpr int kStationWaitMs = 15000;  // a station that has not sounded by then is replaced

  enum class Phase { Off, Armed, Ringing, Snoozed };

  Alarm(Clock& clock, AlarmHost host, QObject* parent = nullptr);
  ~Alarm() override;

  // Takes a new setting: arms the alarm for its next time, or turns it off. A ringing
  // alarm is stopped first.
  void configure(const AlarmSetting& setting);
  const AlarmSetting& setting() const { return setting_; }

  void stop();    // the user's answer: silence; the next time is armed, or the alarm is off
  void snooze();  // the user's answer: silence, and the alarm rings again in 9 minutes
  // The user set the volume while the alarm rings: the rise stops there.
  void userSetVolume();
  // Rings now, as if its time had come: answered, a single alarm is off.
  void ringNow();

  Phase phase() const { return phase_; }
  bool ownSound() const;             // the alarm's own sound plays
  QDateTime nextAt() const;          // the next ring; null when off
  MediaPlayer* soundPlayer() const;  // while the alarm's own sound plays

  // The first time after `after` that the clock shows `time` on a day `repeat` allows.
  static QDateTime nextOccurrence(const QDateTime& after, const QTime& time, AlarmRepeat repeat);

 Q_SIGNALS:
  void changed();         // phase, next time or sound changed
  void rang();            // it started ringing
  void answered();        // it stopped ringing: stopped or snoozed
  void settingChanged();  // the alarm changed its own setting (a single alarm turned off)

 private:
  void fired(TimedKind kind, const QDateTime& due);
  void ring();
  void playerChanged();
  void playOwnSound();
  void soundChanged();
  void silence();
  void armNext(const QDateTime& after);
  void setPhase(Phase phase);

  Clock& clock_;
  AlarmHost host_;
  AlarmSetting setting_;
  VolumeGlide* glide_;
  QTimer* stationWait_;
  QPointer<MediaPlayer> soundPlayer_;
  Phase phase_ = Phase::Off;
  QDateTime ringAt_;       // the time the alarm was set for, the next one computed from it
  int volumeBefore_ = -1;  // the main player's volume when it started ringing
  bool stationSounded_ = false;
  bool silencing_ = false;
  bool soundOn_ = false;  // the alarm's own sound plays
  QString soundLocator_;
};
