#pragma once
// The sleep timer: set in minutes from now or for a clock time, it fades the sound out
// evenly in loudness over the fade time (10 s to 5 min, 30 s unless set), ending at the
// time set, then stops playback as the tray menu's Stop does (the locator stays, so the
// next start plays the same station) and gives the player back the volume it had
// before the fade. A fade is cancelled by the user moving the volume (their volume
// stays), by cancelling the timer (the volume before the fade comes back), and by the
// alarm (Clock's rule). Optionally the program ends when the timer is done, unless an
// alarm is set then: a program that has ended cannot ring it.
// The timer follows the wall clock through Clock; the fade runs in real time. GUI thread.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

#include "timers/Clock.h"

class MediaPlayer;
class VolumeGlide;

struct SleepTimerHost {
  MediaPlayer* player = nullptr;   // the main player: its volume fades
  std::function<void()> stop;      // stops as the tray menu's Stop does
  std::function<void()> quit;      // ends the program
  std::function<bool()> alarmSet;  // an alarm is set: the program must not end, or it could not ring
};

class SleepTimer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMinFadeSeconds = 10;
  static constexpr int kMaxFadeSeconds = 300;
  static constexpr int kDefaultFadeSeconds = 30;
  static constexpr int kMaxMinutes = 24 * 60;

  enum class Phase { Off, Counting, Fading };

  SleepTimer(Clock& clock, SleepTimerHost host, QObject* parent = nullptr);

  // Starts (or restarts) the timer: playback ends `minutes` from now (1..kMaxMinutes).
  void startIn(int minutes);
  // Playback ends when the clock next shows `time` (today, or tomorrow if it has passed).
  void startAt(const QTime& time);
  // Moves the end later by `minutes`; during a fade, the fade is called off and the
  // volume before it comes back. Does nothing while the timer is off.
  void extend(int minutes);
  // Turns the timer off; a fade stops and the volume before it comes back.
  void cancel();
  // The user set the volume (slider, mute, the tray's volume items): a fade stops and
  // their volume stays; the timer is then off.
  void userSetVolume();

  void setFadeSeconds(int seconds);  // clamped to 10..300
  int fadeSeconds() const { return fadeSeconds_; }
  void setQuitWhenDone(bool quit) { quitWhenDone_ = quit; }
  bool quitWhenDone() const { return quitWhenDone_; }

  Phase phase() const { return phase_; }
  QDateTime endsAt() const { return endsAt_; }  // null while off
  qint64 secondsLeft() const;                   // to the end; 0 while off

  // Time left as the countdown shows it: "1:02:03", "12:34", "0:05".
  static QString leftText(qint64 seconds);
  // The next time the wall clock shows `time` after `now` (today or tomorrow).
  static QDateTime nextTime(const QDateTime& now, const QTime& time);

 Q_SIGNALS:
  void changed();  // phase or end time changed
  void done();     // playback was stopped by the timer

 private:
  void startUntil(const QDateTime& end);
  void fired(TimedKind kind);
  void overruled(TimedKind kind);
  void fadeFinished();
  void endFade(bool restoreVolume);
  void setPhase(Phase phase);

  Clock& clock_;
  SleepTimerHost host_;
  VolumeGlide* glide_;
  Phase phase_ = Phase::Off;
  QDateTime endsAt_;
  int fadeSeconds_ = kDefaultFadeSeconds;
  bool quitWhenDone_ = false;
  int volumeBefore_ = -1;  // during a fade
};
