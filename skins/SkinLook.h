#pragma once
// The four looks the program carries: for each skin of the table (SkinTable.h), the palette its controls
// take and the few colours its drawn parts (frame, title bar, buttons, group boxes,
// menu icon column) use. Pure data; the style and the engine read it.
#include <QColor>
#include <QGradientStops>
#include <QPalette>
#include <QString>

struct SkinLook {
  enum class Finish { Flat, Glassy, Metallic };

  QString name;
  Finish finish = Finish::Flat;
  // Palette.
  QColor window, text, base, button, highlight, highlightedText, disabledText, link, tip;
  // Drawn parts.
  QColor titleTop, titleBottom, titleText, frame;
  QColor buttonTop, buttonBottom, buttonBorder;
  QColor groupLine, iconColumn, menuBack;
  QColor focus;  // the keyboard focus ring, 3:1 or more against the window and the button faces

  QPalette palette() const;
  // The gradient of a button face, from top to bottom, for the look's finish.
  QGradientStops buttonStops(bool hovered, bool pressed) const;
  // The gradient behind a window's client area, from top to bottom.
  QGradientStops backdropStops() const;
  // The gradient of the title bar, from top to bottom.
  QGradientStops titleStops(bool active) const;
};

namespace skins {

// The look of that skin name; the fallback skin's look for any other name.
const SkinLook& lookFor(const QString& skinName);

// WCAG contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b);

}  // namespace skins
