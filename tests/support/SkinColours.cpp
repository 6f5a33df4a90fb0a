/*
 * Checks channel by channel whether a colour falls within the span of all the skin's active and
 * inactive title stops, widened by three either way.
 */
#include "support/SkinColours.h"

#include <algorithm>

#include "skins/SkinLook.h"

bool inTitleGradient(const QColor& colour, const SkinLook& look) {
  const QGradientStops stops = look.titleStops(true) + look.titleStops(false);
  const auto within = [&](int (QColor::*channel)() const) {
    int low = 255, high = 0;
    for (const auto& stop : stops) {
      low = std::min(low, (stop.second.*channel)());
      high = std::max(high, (stop.second.*channel)());
    }
    // Stop reds 40 and 90 accept red 37 to 93; with no stops, low stays 255 and high 0, so every
    // colour fails.
    return (colour.*channel)() >= low - 3 && (colour.*channel)() <= high + 3;
  };
  return within(&QColor::red) && within(&QColor::green) && within(&QColor::blue);
}
