#pragma once
// Moves a player's volume along a fade, evenly in loudness (timers/Loudness.h): down
// from a level to 60 dB below it, or up from silence to a level. It runs in real time
// (a monotonic clock, not the wall clock), ticking a few times a second and setting the
// volume only when the whole number changes. The player that sounds may change midway
// (the alarm's own sound takes over from a dead station): the glide goes on from where
// it is on the new player. GUI thread.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class MediaPlayer;
class QTimer;

class VolumeGlide : public QObject {
  Q_OBJECT
 public:
  enum class Direction { Down, Up };

  explicit VolumeGlide(QObject* parent = nullptr);

  // Starts at once: the player's volume is set to the glide's first value.
  void start(MediaPlayer* player, Direction direction, int level, int durationMs);
  // Ends it where it is; finished() is not sent.
  void stop();
  // Goes on on another player, which takes the current value at once.
  void moveTo(MediaPlayer* player);

  bool isRunning() const;
  int level() const { return level_; }
  double progress() const;  // 0..1
  int current() const { return current_; }

 Q_SIGNALS:
  void finished();  // the last value is set

 private:
  void step();
  int valueAt(double progress) const;

  QTimer* timer_;
  QElapsedTimer elapsed_;
  QPointer<MediaPlayer> player_;
  Direction direction_ = Direction::Down;
  int level_ = 0;
  int durationMs_ = 0;
  int current_ = -1;
};
