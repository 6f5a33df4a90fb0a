#include "timers/VolumeGlide.h"

#include <QTimer>

#include <algorithm>

#include "player/MediaPlayer.h"
#include "timers/Loudness.h"
#include "timers/PlayerCalls.h"

namespace {

// About 120 steps a glide (0.5 dB each), but no tick closer than 100 ms nor further
// apart than a second: a 30 s fade ticks four times a second, a 5 min one once.
int tickMs(int durationMs) { return std::clamp(durationMs / 120, 100, 1000); }

}  // namespace

VolumeGlide::VolumeGlide(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &VolumeGlide::step);
}

void VolumeGlide::start(MediaPlayer* player, Direction direction, int level, int durationMs) {
  player_ = player;
  direction_ = direction;
  level_ = level;
  durationMs_ = std::max(1, durationMs);
  current_ = -1;
  elapsed_.start();
  timer_->start(tickMs(durationMs_));
  step();
}

void VolumeGlide::stop() { timer_->stop(); }

void VolumeGlide::moveTo(MediaPlayer* player) {
  player_ = player;
  if (current_ >= 0) playercalls::setVolume(player_, current_);
}

bool VolumeGlide::isRunning() const { return timer_->isActive(); }

double VolumeGlide::progress() const {
  if (!elapsed_.isValid()) return 0.0;
  return std::min(1.0, static_cast<double>(elapsed_.elapsed()) / durationMs_);
}

int VolumeGlide::valueAt(double p) const {
  return direction_ == Direction::Down ? loudness::fadeOutVolume(level_, p) : loudness::fadeInVolume(level_, p);
}

void VolumeGlide::step() {
  const double p = progress();
  const int value = valueAt(p);
  if (value != current_) {
    current_ = value;
    playercalls::setVolume(player_, value);
  }
  if (p >= 1.0) {
    timer_->stop();
    Q_EMIT finished();
  }
}
