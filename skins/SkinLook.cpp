/*
 * Fills the four looks with fixed colours and turns a look into a palette and into gradient stops
 * for button faces, client backdrops and title bars, shaped by its finish. lookFor builds the
 * looks once, in a function-local static array, and returns references into it that stay valid for
 * the rest of the program; SkinStyle relies on this by keeping a pointer. contrast compares two
 * colours by relative luminance.
 */
#include "skins/SkinLook.h"

#include <array>
#include <cmath>

#include "skins/SkinTable.h"

namespace {

using skins::nameOf;
using skins::Skin;

// QColor::fromRgb ignores the alpha byte, so the six-digit values give opaque colours.
QColor rgb(unsigned value) { return QColor::fromRgb(value); }

// Flat, like dark(): its buttons and backdrop get the plain two-stop gradients.
SkinLook standard() {
  SkinLook look;
  look.name = nameOf(Skin::Standard);
  look.finish = SkinLook::Finish::Flat;
  look.window = rgb(0xd4d0c8);
  look.text = rgb(0x000000);
  look.base = rgb(0xffffff);
  look.button = rgb(0xd4d0c8);
  look.highlight = rgb(0x0a246a);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0x4a4743);
  look.link = rgb(0x0000b4);
  look.tip = rgb(0xffffe1);
  look.titleTop = rgb(0x0a246a);
  look.titleBottom = rgb(0x3a6ea5);
  look.titleText = rgb(0xffffff);
  look.frame = rgb(0x808080);
  look.buttonTop = rgb(0xe4e1db);
  look.buttonBottom = rgb(0xc4c0b8);
  look.buttonBorder = rgb(0x6f6b64);
  look.groupLine = rgb(0xa09c94);
  look.iconColumn = rgb(0xc8c4bc);
  look.menuBack = rgb(0xe8e5df);
  look.focus = rgb(0x0a246a);
  return look;
}

// Glassy: a split sheen on buttons and title bar, and a shaded backdrop.
SkinLook wlm() {
  SkinLook look;
  look.name = nameOf(Skin::Wlm);
  look.finish = SkinLook::Finish::Glassy;
  look.window = rgb(0x8ec1ef);
  look.text = rgb(0x0b2440);
  look.base = rgb(0xffffff);
  look.button = rgb(0xb9dbfa);
  look.highlight = rgb(0x1f5fb0);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0x1d3550);
  look.link = rgb(0x0a3d8f);
  look.tip = rgb(0xeef7ff);
  look.titleTop = rgb(0xa9d4ff);
  look.titleBottom = rgb(0x4a93e0);
  look.titleText = rgb(0x04182e);
  look.frame = rgb(0x2a64a8);
  look.buttonTop = rgb(0xeef7ff);
  look.buttonBottom = rgb(0x78b0ea);
  look.buttonBorder = rgb(0x2f6cb0);
  look.groupLine = rgb(0x4f8bc9);
  look.iconColumn = rgb(0xa6cdf3);
  look.menuBack = rgb(0xe6f2fd);
  look.focus = rgb(0x0b2440);
  return look;
}

// Metallic: banded button faces and title bar, and the smaller button radius in SkinStyle.
SkinLook calcium() {
  SkinLook look;
  look.name = nameOf(Skin::Calcium);
  look.finish = SkinLook::Finish::Metallic;
  look.window = rgb(0xf7f7f6);
  look.text = rgb(0x1c1c1e);
  look.base = rgb(0xffffff);
  look.button = rgb(0xe6e7e9);
  look.highlight = rgb(0xb4531a);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0x4d4e51);
  look.link = rgb(0x9a4410);
  look.tip = rgb(0xfff8ef);
  look.titleTop = rgb(0xffffff);
  look.titleBottom = rgb(0xd9dbdf);
  look.titleText = rgb(0x1c1c1e);
  look.frame = rgb(0xc06a2a);
  look.buttonTop = rgb(0xffffff);
  look.buttonBottom = rgb(0xc9ccd1);
  look.buttonBorder = rgb(0x9ea2a8);
  look.groupLine = rgb(0xd8b08c);
  look.iconColumn = rgb(0xeeeff1);
  look.menuBack = rgb(0xfdfdfc);
  look.focus = rgb(0x8f3e0f);
  return look;
}

// Flat with a dark window (lightness 36, against Standard's 206), which makes buttonStops brighten
// its hovered buttons more.
SkinLook dark() {
  SkinLook look;
  look.name = nameOf(Skin::Dark);
  look.finish = SkinLook::Finish::Flat;
  look.window = rgb(0x202428);
  look.text = rgb(0xe6e9ed);
  look.base = rgb(0x2a2f35);
  look.button = rgb(0x363c43);
  look.highlight = rgb(0x2f6db5);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0xb4bcc5);
  look.link = rgb(0x8cc4ff);
  look.tip = rgb(0x30363d);
  look.titleTop = rgb(0x2e3339);
  look.titleBottom = rgb(0x1a1d21);
  look.titleText = rgb(0xe6e9ed);
  look.frame = rgb(0x0e1013);
  look.buttonTop = rgb(0x434a52);
  look.buttonBottom = rgb(0x2f353b);
  look.buttonBorder = rgb(0x5c6570);
  look.groupLine = rgb(0x4a525c);
  look.iconColumn = rgb(0x2b3036);
  look.menuBack = rgb(0x23272c);
  look.focus = rgb(0x8cc4ff);
  return look;
}

double luminance(const QColor& colour) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

}  // namespace

// All three groups are set alike, so inactive windows keep the active colours. Only the disabled
// group swaps text for disabledText, the entry base for the window colour and the highlight for
// buttonBorder.
QPalette SkinLook::palette() const {
  QPalette result(button, window);  // derives light, mid, dark and shadow from the button colour
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    result.setColor(group, QPalette::Window, window);
    result.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
    result.setColor(group, QPalette::Base, disabled ? window : base);
    result.setColor(group, QPalette::AlternateBase, window);
    result.setColor(group, QPalette::Text, disabled ? disabledText : text);
    result.setColor(group, QPalette::Button, button);
    result.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
    result.setColor(group, QPalette::BrightText, highlightedText);
    result.setColor(group, QPalette::Highlight, disabled ? buttonBorder : highlight);
    result.setColor(group, QPalette::HighlightedText, highlightedText);
    result.setColor(group, QPalette::Link, link);
    result.setColor(group, QPalette::LinkVisited, link);
    result.setColor(group, QPalette::ToolTipBase, tip);
    result.setColor(group, QPalette::ToolTipText, text);
    result.setColor(group, QPalette::PlaceholderText, disabledText);
    // darker(115) divides the value by 1.15, so a value of 230 becomes 200.
    result.setColor(group, QPalette::Mid, groupLine.darker(115));
    result.setColor(group, QPalette::Shadow, frame);
  }
  return result;
}

// Pressed wins over hovered and swaps the two colours so the face looks sunk. Hover lightens both,
// the bottom by 125 instead of 108 only for a flat look whose window lightness is below 128.
QGradientStops SkinLook::buttonStops(bool hovered, bool pressed) const {
  QColor top = buttonTop, bottom = buttonBottom;
  if (pressed) {
    std::swap(top, bottom);
  } else if (hovered) {
    top = top.lighter(104);
    bottom = finish == Finish::Flat && window.lightness() < 128 ? bottom.lighter(125) : bottom.lighter(108);
  }
  switch (finish) {
    case Finish::Glassy:  // a bright sheen over the upper half, a deeper colour below
      // The stops at 0.48 and 0.52 make a sharp seam halfway down.
      return {{0.0, top}, {0.48, top.darker(104)}, {0.52, bottom.lighter(106)}, {1.0, bottom}};
    case Finish::Metallic:  // brushed bands
      return {
          {0.0, top}, {0.3, bottom.lighter(112)}, {0.55, bottom}, {0.8, bottom.lighter(106)}, {1.0, top.darker(108)}};
    case Finish::Flat: break;
  }
  // Flat: one straight blend from top to bottom.
  return {{0.0, top}, {1.0, bottom}};
}

// A flat look returns two equal stops, so the backdrop filter's gradient fill paints a solid
// colour.
QGradientStops SkinLook::backdropStops() const {
  switch (finish) {
    case Finish::Glassy: return {{0.0, window.lighter(106)}, {0.35, window}, {1.0, window.darker(106)}};
    case Finish::Metallic: return {{0.0, window.lighter(108)}, {0.5, window}, {1.0, window.darker(104)}};
    case Finish::Flat: break;
  }
  return {{0.0, window}, {1.0, window}};
}

QGradientStops SkinLook::titleStops(bool active) const {
  // An inactive bar lightens the top slightly and ends at the mean of the two title colours, so
  // its gradient is shallower; a channel of 0.2 on top and 0.6 below ends at 0.4.
  const QColor top = active ? titleTop : titleTop.lighter(103);
  const QColor bottom = active ? titleBottom
                               : QColor::fromRgbF((titleTop.redF() + titleBottom.redF()) / 2,
                                                  (titleTop.greenF() + titleBottom.greenF()) / 2,
                                                  (titleTop.blueF() + titleBottom.blueF()) / 2);
  switch (finish) {
    case Finish::Glassy: return {{0.0, top.lighter(110)}, {0.45, top}, {0.5, bottom.lighter(112)}, {1.0, bottom}};
    case Finish::Metallic: return {{0.0, top}, {0.4, bottom.lighter(118)}, {0.6, bottom}, {1.0, bottom.lighter(110)}};
    case Finish::Flat: break;
  }
  return {{0.0, top}, {1.0, bottom}};
}

namespace skins {

const SkinLook& lookFor(const QString& skinName) {
  static const std::array<SkinLook, 4> looks = {standard(), wlm(), calcium(), dark()};
  // byName gives the table's spelling of the skin, the fallback skin's for an unknown name. Each
  // look's name comes from nameOf, so the loop finds a match.
  const QString& name = byName(skinName).name;
  for (const SkinLook& look : looks) {
    if (look.name == name) return look;
  }
  return looks.front();  // not reached: every skin has its look
}

double contrast(const QColor& a, const QColor& b) {
  // The brighter luminance goes over the darker, each plus 0.05, so argument order does not
  // matter: white against black gives 1.05 / 0.05 = 21, and a colour against itself gives 1.
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace skins
