#include "platform/ScreenSnap.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

ScreenSnap::ScreenSnap(QWidget* window, std::function<int()> distance)
    : QObject(window), window_(window), distance_(std::move(distance)), settle_(new QTimer(this)) {
  // While the window system maps or re-frames a window it reports passing places
  // (the corner of the screen, for one); only a place the window keeps counts.
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &ScreenSnap::snap);
  window_->installEventFilter(this);
}

QPoint ScreenSnap::snapped(const QRect& frame, const QRect& workArea, int distance) {
  QPoint place = frame.topLeft();
  // Rectangle edges as the screen counts them: right and bottom are one past the last pixel.
  const int left = frame.left(), right = frame.left() + frame.width();
  const int top = frame.top(), bottom = frame.top() + frame.height();
  const int areaRight = workArea.left() + workArea.width();
  const int areaBottom = workArea.top() + workArea.height();
  if (std::abs(left - workArea.left()) < distance) {
    place.setX(workArea.left());
  } else if (std::abs(right - areaRight) < distance) {
    place.setX(areaRight - frame.width());
  }
  if (std::abs(top - workArea.top()) < distance) {
    place.setY(workArea.top());
  } else if (std::abs(bottom - areaBottom) < distance) {
    place.setY(areaBottom - frame.height());
  }
  return place;
}

bool ScreenSnap::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Move && window_->isVisible()) settle_->start();
  return QObject::eventFilter(watched, event);
}

void ScreenSnap::snap() {
  if (!window_->isVisible() || window_->isFullScreen() || window_->isMaximized()) return;
  const QRect frame = window_->frameGeometry();
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen) screen = window_->screen();
  if (!screen) return;
  const QPoint place = snapped(frame, screen->availableGeometry(), distance_());
  if (place != frame.topLeft()) window_->move(place);
}
