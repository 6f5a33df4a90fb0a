#include "platform/Controls.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace fonts {

// Liberation Sans runs a little wider than the design's fonts; narrowed to 95 %
// every caption fits the box the design gives it.
constexpr int kStretch = 95;

QFont msSansSerif8() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setStretch(kStretch);
  return font;
}

QFont arial(int points, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize((points * 96 + 36) / 72);  // points at 96 dots per inch, rounded
  font.setStretch(kStretch);
  font.setBold(bold);
  return font;
}

}  // namespace fonts

namespace {
class EnabledTextColour : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) copyColour(static_cast<QWidget*>(watched));
    return false;
  }

 public:
  static void copyColour(QWidget* widget) {
    QPalette colours = widget->palette();
    const QColor text = colours.color(QPalette::Active, QPalette::WindowText);
    if (colours.color(QPalette::Disabled, QPalette::WindowText) == text)
      return;  // also ends the PaletteChange it raises
    colours.setColor(QPalette::Disabled, QPalette::WindowText, text);
    widget->setPalette(colours);
  }
};
}  // namespace

void keepTextColourWhenDisabled(QWidget* widget) {
  widget->installEventFilter(new EnabledTextColour(widget));
  EnabledTextColour::copyColour(widget);
}

TsBitBtn::TsBitBtn(QWidget* parent, const QString& iconPath, QSize iconSize) : QPushButton(parent) {
  if (!iconPath.isEmpty()) {
    setIcon(QIcon(iconPath));
    setIconSize(iconSize);
  }
}

TsBitBtn* pictureButton(QWidget* parent, const char* name, const char* picture, const QString& hint, QRect geometry,
                        QSize pictureSize, const QString& caption) {
  auto* button = new TsBitBtn(parent, QStringLiteral(":/pictures/") + QLatin1String(picture) + QStringLiteral(".svg"),
                              pictureSize);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setGeometry(geometry);
  return button;
}

TImage::TImage(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::setPicture(const QString& picturePath) { setPixmap(QIcon(picturePath).pixmap(size())); }

void TImage::setActs(Acts acts) {
  acts_ = acts;
  // Tab reaches it and Space or Enter press it; a mouse click presses it without taking
  // the focus, so the picture stays as drawn and no ring is left round it.
  setFocusPolicy(acts == Acts::Picture ? Qt::NoFocus : Qt::TabFocus);
}

void TImage::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (acts_ != Acts::Picture && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    event->accept();
    Q_EMIT Click();
    return;
  }
  QLabel::keyPressEvent(event);
}

// The focus shows as the style's focus frame around the picture or the text, once the
// keyboard has moved the focus in this window (as Qt's own styles draw it).
void TImage::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
  QPainter painter(this);
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.backgroundColor = palette().color(QPalette::Window);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) Q_EMIT Click();
}

TsGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, QRect geometry) {
  auto* box = new TsGroupBox(title, parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(geometry);
  return box;
}

void TsGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int line = fontMetrics().height() / 2;
  const QRect caption(8, 0, title().isEmpty() ? 0 : fontMetrics().horizontalAdvance(title()) + 4,
                      fontMetrics().height());
  // The frame line stops short of the caption, so whatever lies behind the box shows there too.
  painter.setClipRegion(QRegion(rect()).subtracted(caption));
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect().adjusted(0, line, 0, 0);
  style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, this);
  if (title().isEmpty()) return;
  painter.setClipping(false);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}
