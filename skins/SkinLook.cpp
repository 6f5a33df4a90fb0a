#include "skins/SkinLook.h"

#include <array>
#include <cmath>

#include "skins/SkinTable.h"

namespace {

using skins::nameOf;
using skins::Skin;

QColor rgb(unsigned value) { return QColor::fromRgb(value); }

SkinLook standard() {
  SkinLook look;
  look.name = nameOf(Skin::Standard);
  look.finish = SkinLook::Finish::Flat;
  look.window = rgb(0xf0f0f0);
  look.text = rgb(0x1a1a1a);
  look.base = rgb(0xffffff);
  look.button = rgb(0xe6e6e6);
  look.highlight = rgb(0x2f6db5);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0x6e6e6e);
  look.link = rgb(0x1a55a0);
  look.tip = rgb(0xffffe8);
  look.titleTop = rgb(0xe9e9e9);
  look.titleBottom = rgb(0xd2d2d2);
  look.titleText = rgb(0x202020);
  look.frame = rgb(0x8c8c8c);
  look.buttonTop = rgb(0xf8f8f8);
  look.buttonBottom = rgb(0xdedede);
  look.buttonBorder = rgb(0x9a9a9a);
  look.groupLine = rgb(0xb4b4b4);
  look.iconColumn = rgb(0xe4e4e4);
  look.menuBack = rgb(0xfafafa);
  return look;
}

SkinLook wlm() {
  SkinLook look;
  look.name = nameOf(Skin::Wlm);
  look.finish = SkinLook::Finish::Glassy;
  look.window = rgb(0xdcebf8);
  look.text = rgb(0x0e2a47);
  look.base = rgb(0xffffff);
  look.button = rgb(0xd2e6f8);
  look.highlight = rgb(0x2b6fbf);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0x5a6e84);
  look.link = rgb(0x0f5ab0);
  look.tip = rgb(0xf2f8ff);
  look.titleTop = rgb(0xb8d8f6);
  look.titleBottom = rgb(0x6fa7e0);
  look.titleText = rgb(0x0b2440);
  look.frame = rgb(0x5d8fc4);
  look.buttonTop = rgb(0xf5faff);
  look.buttonBottom = rgb(0xb4d3f0);
  look.buttonBorder = rgb(0x7aa3cd);
  look.groupLine = rgb(0x98bde2);
  look.iconColumn = rgb(0xc8e0f6);
  look.menuBack = rgb(0xf4f9ff);
  return look;
}

SkinLook calcium() {
  SkinLook look;
  look.name = nameOf(Skin::Calcium);
  look.finish = SkinLook::Finish::Metallic;
  look.window = rgb(0xd3d5d8);
  look.text = rgb(0x1c1c1e);
  look.base = rgb(0xf7f7f8);
  look.button = rgb(0xcfd2d6);
  look.highlight = rgb(0x4d5b6c);
  look.highlightedText = rgb(0xffffff);
  look.disabledText = rgb(0x60646a);
  look.link = rgb(0x23466e);
  look.tip = rgb(0xeeeff1);
  look.titleTop = rgb(0xeeeff1);
  look.titleBottom = rgb(0xa7abb1);
  look.titleText = rgb(0x18191b);
  look.frame = rgb(0x6f7379);
  look.buttonTop = rgb(0xf6f7f8);
  look.buttonBottom = rgb(0xb9bdc2);
  look.buttonBorder = rgb(0x80858b);
  look.groupLine = rgb(0x9a9ea4);
  look.iconColumn = rgb(0xc4c7cb);
  look.menuBack = rgb(0xe9eaec);
  return look;
}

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
  look.disabledText = rgb(0x959da6);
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
  return look;
}

double luminance(const QColor& colour) {
  const auto channel = [](double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

}  // namespace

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
    result.setColor(group, QPalette::Mid, groupLine.darker(115));
    result.setColor(group, QPalette::Shadow, frame);
  }
  return result;
}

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
      return {{0.0, top}, {0.48, top.darker(104)}, {0.52, bottom.lighter(106)}, {1.0, bottom}};
    case Finish::Metallic:  // brushed bands
      return {
          {0.0, top}, {0.3, bottom.lighter(112)}, {0.55, bottom}, {0.8, bottom.lighter(106)}, {1.0, top.darker(108)}};
    case Finish::Flat: break;
  }
  return {{0.0, top}, {1.0, bottom}};
}

QGradientStops SkinLook::backdropStops() const {
  switch (finish) {
    case Finish::Glassy: return {{0.0, window.lighter(106)}, {0.35, window}, {1.0, window.darker(106)}};
    case Finish::Metallic: return {{0.0, window.lighter(108)}, {0.5, window}, {1.0, window.darker(104)}};
    case Finish::Flat: break;
  }
  return {{0.0, window}, {1.0, window}};
}

QGradientStops SkinLook::titleStops(bool active) const {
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
  const QString& name = byName(skinName).name;
  for (const SkinLook& look : looks) {
    if (look.name == name) return look;
  }
  return looks.front();  // not reached: every skin has its look
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace skins
