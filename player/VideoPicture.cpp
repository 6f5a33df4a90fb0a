#include "player/VideoPicture.h"

#include <QPainter>

void VideoPicture::setFormat(QSize visible, int sarNum, int sarDen) {
  visible_ = visible;
  sarNum_ = sarNum > 0 && sarDen > 0 ? sarNum : 1;
  sarDen_ = sarNum > 0 && sarDen > 0 ? sarDen : 1;
}

QSize VideoPicture::displaySize() const {
  if (frame_.isNull()) return QSize();
  const QSize visible = visible_.isEmpty() ? frame_.size() : visible_;
  if (sarNum_ == sarDen_) return visible;
  if (sarNum_ > sarDen_) return QSize(int(qint64(visible.width()) * sarNum_ / sarDen_), visible.height());
  return QSize(visible.width(), int(qint64(visible.height()) * sarDen_ / sarNum_));
}

void VideoPicture::paint(QPainter& painter, const QRect& area, const QRegion& exposed) const {
  const QRegion shown = exposed.intersected(area);
  const QRect target = placed(area);
  // Black only around the picture, which covers the rest.
  for (const QRect& part : shown.subtracted(QRegion(target))) painter.fillRect(part, Qt::black);
  if (target.isEmpty() || !shown.intersects(target)) return;
  // libVLC already delivers the picture at the size it is shown in; only a
  // difference (a frame from before a resize, a non-square sample aspect) is scaled.
  if (target.size() != frame_.size()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, frame_);
}

QRect VideoPicture::placement(QSize picture, const QRect& area) {
  if (picture.isEmpty() || area.isEmpty()) return QRect();
  QSize size = picture;
  if (size.width() > area.width() || size.height() > area.height()) size.scale(area.size(), Qt::KeepAspectRatio);
  const QPoint topLeft(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  return QRect(topLeft, size);
}
