#include "platform/Controls.h"

#include <QIcon>
#include <QMouseEvent>

namespace fonts {

QFont msSansSerif8() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

QFont arial(int points, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize((points * 96 + 36) / 72);  // points at 96 dots per inch, rounded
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
