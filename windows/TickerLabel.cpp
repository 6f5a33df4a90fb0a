#include "windows/TickerLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

int ticker::leftAfter(int left, int width, int wrapTo, qint64 ticks) {
  if (ticks <= 0) return left;
  // The label wraps on the tick that takes its left edge to -(width + 1).
  const qint64 untilWrap = std::max<qint64>(qint64(left) + width + 1, 1);
  if (ticks < untilWrap) return int(left - ticks);
  const qint64 lap = qint64(wrapTo) + width + 1;  // from wrapTo round to wrapTo again
  return int(wrapTo - (ticks - untilWrap) % lap);
}

void TickerLabel::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull() || pictureText_ != text() || picture_.deviceIndependentSize() != QSizeF(size()) ||
      picture_.devicePixelRatio() != ratio) {
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.setFont(font());
    // As QLabel draws plain text.
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextForceLeftToRight, palette(), isEnabled(),
                          text(), foregroundRole());
    pictureText_ = text();
  }
  QPainter(this).drawPixmap(0, 0, picture_);
}

// A new font, palette (a skin), style or enabled state draws the text anew.
void TickerLabel::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange: picture_ = QPixmap(); break;
    default: break;
  }
  QLabel::changeEvent(event);
}
