/*
 * A proxy over Fusion that paints the program's skinned parts in the current SkinLook's colours:
 * button faces, focus frames, group boxes, window frames, menus, the menu bar, non-editable combo
 * boxes and the title bar with its minimise and close buttons. Everything else goes to Fusion,
 * which reads the application palette the engine sets from the same look. look_ starts at a look
 * held by lookFor. The engine changes the look with setLook before setting the palette and
 * repainting the windows, so each paint reads the new colours.
 */
#include "skins/SkinStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include "platform/Form.h"
#include "platform/TitleBar.h"

namespace {

constexpr int kIconColumn = 26;  // the menus' icon column, in pixels
// The height of the title bar's minimise and close buttons; the close button is 2 px wider.
constexpr int kTitleButton = 18;

// The gradient runs from the box's top to its bottom edge, so stop 0 is always the top row of that
// box wherever it sits.
QLinearGradient vertical(const QRect& box, const QGradientStops& stops) {
  QLinearGradient gradient(box.topLeft(), box.bottomLeft());
  gradient.setStops(stops);
  return gradient;
}

}  // namespace

SkinStyle::SkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), look_(&skins::lookFor({})) {}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // Qt's title bar metric follows the height Form gives its own title bar.
  if (metric == PM_TitleBarHeight) return Form::kTitleHeight;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void SkinStyle::drawButtonPanel(const QStyleOption* option, QPainter* painter) const {
  // Checked buttons (State_On) stay drawn sunk; hover counts only on an enabled control.
  const bool pressed = option->state & (State_Sunken | State_On);
  const bool hovered = (option->state & State_MouseOver) && (option->state & State_Enabled);
  // Inset by half a pixel so the one-pixel antialiased border falls on whole pixels instead of
  // blurring over two.
  const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(look_->buttonBorder, 1));
  painter->setBrush(vertical(option->rect, look_->buttonStops(hovered, pressed)));
  const qreal radius = look_->finish == SkinLook::Finish::Metallic ? 2.0 : 3.0;
  painter->drawRoundedRect(box, radius, radius);
  if (option->state & State_HasFocus) {  // a ring in the focus colour just inside the border
    painter->setPen(QPen(look_->focus, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
  }
  if (look_->finish == SkinLook::Finish::Glassy && !pressed) {  // the glass's highlight along the top edge
    painter->setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter->drawLine(box.topLeft() + QPointF(radius, 1), box.topRight() + QPointF(-radius, 1));
  }
  painter->restore();
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  switch (element) {
    case PE_FrameFocusRect: {  // a solid line in the focus colour, which reads on the skin's background
      painter->save();
      painter->setPen(QPen(look_->focus, 1));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
      painter->restore();
      return;
    }
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel:
    case PE_PanelButtonTool:
      // Tool buttons get no panel at rest, only when hovered, pressed or checked, so they sit flat
      // on toolbars.
      if (element == PE_PanelButtonTool && !(option->state & (State_MouseOver | State_Sunken | State_On))) return;
      return drawButtonPanel(option, painter);
    case PE_FrameGroupBox: {
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(look_->groupLine);
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
      painter->restore();
      return;
    }
    case PE_FrameWindow: {
      // The outer border: a dark line, then the title's colours down the sides.
      painter->save();
      painter->fillRect(option->rect, look_->titleBottom);
      painter->setPen(look_->frame);
      // drawRect with a one-pixel pen covers one pixel more than the rectangle, hence the -1 on
      // the right and bottom.
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
      // The panel paints the background, the icon column and its dividing line; both elements then
      // draw the border.
      if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, look_->menuBack);
        QRect column = option->rect.adjusted(1, 1, 0, -1);
        column.setWidth(kIconColumn);
        painter->fillRect(column, vertical(column, {{0.0, look_->iconColumn.lighter(104)}, {1.0, look_->iconColumn}}));
        painter->setPen(look_->groupLine);
        painter->drawLine(column.topRight(), column.bottomRight());
      }
      painter->save();
      painter->setPen(look_->buttonBorder);
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    }
    default: break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  // The bar and its items share one faint gradient, so closed items do not stand out from the
  // empty area.
  if (element == CE_MenuBarEmptyArea) {
    painter->fillRect(option->rect, vertical(option->rect, {{0.0, look_->window.lighter(103)}, {1.0, look_->window}}));
    return;
  }
  if (element == CE_MenuBarItem) {
    const bool open = option->state & (State_Selected | State_Sunken);
    painter->fillRect(option->rect, vertical(option->rect, {{0.0, look_->window.lighter(103)}, {1.0, look_->window}}));
    if (open) {
      // A copy with State_MouseOver forced, so the open item's face uses the hovered button stops.
      QStyleOption panel = *option;
      panel.state |= State_MouseOver;
      drawButtonPanel(&panel, painter);
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      painter->setPen(look_->text);
      // TextShowMnemonic underlines the letter after an ampersand instead of printing the
      // ampersand.
      painter->drawText(option->rect, Qt::AlignCenter | Qt::TextShowMnemonic, item->text);
    }
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QRect SkinStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                const QWidget* widget) const {
  // Only the title bar is laid out here. For a bar 300 px wide and 24 high, top = (24 − 18) / 2 +
  // 1 = 4. Close then spans x 276 to 295, minimise sits 23 px to its left at 253, and the icon is
  // at x 6, y 4.
  if (control != CC_TitleBar) return QProxyStyle::subControlRect(control, option, subControl, widget);
  const QRect bar = option->rect;
  const int top = (bar.height() - kTitleButton) / 2 + 1;
  const QRect close(bar.right() - 5 - kTitleButton, top, kTitleButton + 2, kTitleButton);
  switch (subControl) {
    case SC_TitleBarCloseButton: return close;
    case SC_TitleBarMinButton: return close.translated(-(kTitleButton + 5), 0);
    case SC_TitleBarSysMenu: return QRect(bar.left() + 6, (bar.height() - 16) / 2, 16, 16);
    case SC_TitleBarLabel: return bar.adjusted(30, 0, -30, 0);
    // Other sub-controls, the maximise button among them, get an empty rectangle.
    default: return {};
  }
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const {
  if (control == CC_TitleBar) return drawTitleBar(option, painter, widget);
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  // Editable combo boxes fall through to Fusion.
  if (control == CC_ComboBox && combo && !combo->editable) {
    // A drop-down list wears the look's button face, with Fusion's arrow.
    drawButtonPanel(option, painter);
    QStyleOption arrow = *option;
    // Inset 3 px left and right and 4 px top and bottom inside the arrow area; drawn through
    // proxy() so a style wrapping this one can change the arrow.
    arrow.rect = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget).adjusted(3, 4, -3, -4);
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    return;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void SkinStyle::drawTitleBar(const QStyleOptionComplex* complex, QPainter* painter, const QWidget* widget) const {
  const auto* option = qstyleoption_cast<const QStyleOptionTitleBar*>(complex);
  // Anything but a title bar option draws nothing.
  if (!option) return;
  const bool active = option->state & State_Active;
  const QRect bar = option->rect;
  painter->save();
  painter->fillRect(bar, vertical(bar, look_->titleStops(active)));
  painter->setPen(look_->frame);
  // The frame colour edges the top and both sides; the bottom edge gets no line.
  painter->drawLine(bar.topLeft(), bar.topRight());
  painter->drawLine(bar.topLeft(), bar.bottomLeft());
  painter->drawLine(bar.topRight(), bar.bottomRight());
  if (look_->finish == SkinLook::Finish::Glassy) {
    painter->setPen(QColor(255, 255, 255, 120));
    painter->drawLine(bar.topLeft() + QPoint(1, 1), bar.topRight() + QPoint(-1, 1));
  }

  if ((option->subControls & SC_TitleBarSysMenu) && !option->icon.isNull()) {
    option->icon.paint(painter, subControlRect(CC_TitleBar, option, SC_TitleBarSysMenu, widget));
  }
  // A title bar of our windows says how its caption is aligned.
  const auto* ours = qstyleoption_cast<const TitleBarOption*>(complex);
  // Title bars of other widgets are centred.
  const Qt::Alignment alignment = ours ? ours->captionAlignment : Qt::AlignHCenter;
  QFont caption = widget ? widget->font() : painter->font();
  caption.setBold(true);
  painter->setFont(caption);
  const QRect label = subControlRect(CC_TitleBar, option, SC_TitleBarLabel, widget);
  // The text is elided to the label's width even when it is centred on the whole bar, so it keeps
  // 30 px clear of each end, away from the icon and the buttons.
  const QString text = QFontMetrics(caption).elidedText(option->text, Qt::ElideRight, label.width());
  QColor ink = look_->titleText;
  // An inactive caption is drawn at 75% opacity.
  if (!active) ink.setAlphaF(0.75);
  painter->setPen(ink);
  // Centred on the whole bar, not only the space between icon and buttons.
  const QRect textBox =
      alignment & Qt::AlignHCenter ? QRect(bar.left(), label.top(), bar.width(), label.height()) : label;
  painter->drawText(textBox, int(alignment | Qt::AlignVCenter), text);

  for (const SubControl button : {SC_TitleBarMinButton, SC_TitleBarCloseButton}) {
    if (!(option->subControls & button)) continue;
    // Hover and press are shown only on the button under the active sub-control.
    const bool current = option->activeSubControls & button;
    drawTitleButton(painter, subControlRect(CC_TitleBar, option, button, widget), button,
                    current && (option->state & State_MouseOver), current && (option->state & State_Sunken));
  }
  painter->restore();
}

void SkinStyle::drawTitleButton(QPainter* painter, const QRect& box, SubControl button, bool hovered,
                                bool pressed) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // A hovered or pressed close button gets a fixed colour whatever the look, a two-stop face and a
  // white glyph; every other state uses the look's button stops.
  QColor face = button == SC_TitleBarCloseButton && (hovered || pressed) ? QColor(0xc8, 0x3c, 0x32) : look_->buttonTop;
  QGradientStops stops = look_->buttonStops(hovered, pressed);
  if (button == SC_TitleBarCloseButton && (hovered || pressed)) stops = {{0.0, face.lighter(120)}, {1.0, face}};
  painter->setPen(look_->buttonBorder);
  painter->setBrush(vertical(box, stops));
  painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  const bool lightGlyph = button == SC_TitleBarCloseButton && (hovered || pressed);
  // The glyph stands on the button's face, so it takes the text colour of buttons.
  painter->setPen(QPen(lightGlyph ? QColor(Qt::white) : look_->text, 1.6, Qt::SolidLine, Qt::RoundCap));
  // Inset 6 px across and 5 px down, which leaves an 8 × 8 box on the 20 × 18 buttons. Close draws
  // a cross in that box, and minimise draws a line along its bottom.
  const QRectF glyph = QRectF(box).adjusted(6, 5, -6, -5);
  if (button == SC_TitleBarCloseButton) {
    painter->drawLine(glyph.topLeft(), glyph.bottomRight());
    painter->drawLine(glyph.topRight(), glyph.bottomLeft());
  } else {
    painter->drawLine(QPointF(glyph.left(), glyph.bottom()), glyph.bottomRight());
  }
  painter->restore();
}
