#include "player/FullScreenVideo.h"

#include <QKeyEvent>
#include <QPainter>

#include "player/VideoPicture.h"

FullScreenVideo::FullScreenVideo(const VideoPicture& picture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), picture_(picture) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setContextMenuPolicy(Qt::NoContextMenu);
  setCursor(Qt::BlankCursor);
  setWindowTitle(QStringLiteral("Kvelora"));
}

void FullScreenVideo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_.paint(painter, rect());
}

void FullScreenVideo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}
