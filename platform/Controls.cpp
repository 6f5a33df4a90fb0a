#include "platform/Controls.h"

#include <QIcon>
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

TsBitBtn::TsBitBtn(QWidget* parent, const QString& iconPath, QSize iconSize) : QPushButton(parent) {
  if (!iconPath.isEmpty()) {
    setIcon(QIcon(iconPath));
    setIconSize(iconSize);
  }
}

TImage::TImage(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::setPicture(const QString& picturePath) { setPixmap(QIcon(picturePath).pixmap(size())); }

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
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect().adjusted(0, line, 0, 0);
  style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, this);
  if (title().isEmpty()) return;
  const QRect caption(8, 0, fontMetrics().horizontalAdvance(title()) + 4, fontMetrics().height());
  painter.fillRect(caption, palette().color(backgroundRole()));
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}
