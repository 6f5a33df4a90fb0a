/*
 * A top-level frameless window that paints the shared VideoPicture over its whole area and hides
 * on Esc.
 */
#include "player/FullScreenVideo.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "player/VideoPicture.h"

FullScreenVideo::FullScreenVideo(const VideoPicture& picture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), picture_(picture) {
  // Tells Qt that paintEvent covers every pixel, so no background is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setContextMenuPolicy(Qt::NoContextMenu);
  setCursor(Qt::BlankCursor);
  setWindowTitle(QStringLiteral("Kvelora"));
}

void FullScreenVideo::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  picture_.paint(painter, rect(), event->region());
}

void FullScreenVideo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc only hides the window, so it can be shown again.
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}
