#include "player/VideoPicture.h"

#include <QPainter>

void VideoPicture::setFormat(QSize visible, int sarNum, int sarDen) {
  visible_ = visible;
  sarNum_ = sarNum > 0 && sarDen > 0 ? sarNum : 1;
  sarDen_ = sarNum > 0 && sarDen > 0 ? sarDen : 1;
}

QSize VideoPicture::displaySize() const {
  if (frame_.isNull()) return QSize();
  const QSize visible = visible_.isEmpty() ? frame_.size() : visible_.boundedTo(frame_.size());
  if (sarNum_ == sarDen_) return visible;
  if (sarNum_ > sarDen_) return QSize(int(qint64(visible.width()) * sarNum_ / sarDen_), visible.height());
  return QSize(visible.width(), int(qint64(visible.height()) * sarDen_ / sarNum_));
}

void VideoPicture::paint(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, Qt::black);
  if (frame_.isNull()) return;
  const QSize visible = visible_.isEmpty() ? frame_.size() : visible_.boundedTo(frame_.size());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(placement(displaySize(), area), frame_, QRect(QPoint(0, 0), visible));
}

QRect VideoPicture::placement(QSize picture, const QRect& area) {
  if (picture.isEmpty() || area.isEmpty()) return QRect();
  QSize size = picture;
  if (size.width() > area.width() || size.height() > area.height()) size.scale(area.size(), Qt::KeepAspectRatio);
  const QPoint topLeft(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  return QRect(topLeft, size);
}
