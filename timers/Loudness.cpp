/*
 * Converts between a volume of 0..100 and dB on a 60·log10 scale, and builds fades that step
 * evenly in dB.
 */
#include "timers/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loudness {

double levelDb(int volume) {
  if (volume <= 0) return -std::numeric_limits<double>::infinity();
  // Example: volume 10 gives -60 dB.
  return 60.0 * std::log10(volume / 100.0);
}

int volumeAtDb(double db) {
  if (!std::isfinite(db)) return db > 0 ? 100 : 0;
  return std::clamp(static_cast<int>(std::lround(100.0 * std::pow(10.0, db / 60.0))), 0, 100);
}

int fadeOutVolume(int from, double progress) {
  if (from <= 0) return 0;
  const double p = std::clamp(progress, 0.0, 1.0);
  // Example: from 3 at progress 1 gives about 0.3, which rounds to 0 and is held at 1.
  return std::max(1, volumeAtDb(levelDb(from) - kRangeDb * p));
}

int fadeInVolume(int to, double progress) {
  if (to <= 0 || progress <= 0.0) return 0;
  const double p = std::min(progress, 1.0);
  return std::max(1, volumeAtDb(levelDb(to) - kRangeDb * (1.0 - p)));
}

}  // namespace loudness
