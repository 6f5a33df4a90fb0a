#include "platform/PagePlaceholder.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 6;         // between the text and the edge of the visible cut
constexpr int kMinPixelSize = 8;   // the text never shrinks below this
constexpr int kMaxPixelSize = 18;  // nor grows past this in a large cut
constexpr int kAccentHeight = 2;   // the accent line under the text
constexpr int kAccentGap = 5;

}  // namespace

PagePlaceholder::PagePlaceholder(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void PagePlaceholder::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

QRect PagePlaceholder::visibleCut() const {
  QRect cut = rect();
  QPoint offset;  // from this widget to the ancestor being looked at
  for (const QWidget* widget = this; widget && !widget->isWindow(); widget = widget->parentWidget()) {
    offset += widget->pos();
    const QWidget* parent = widget->parentWidget();
    if (!parent) break;
    cut &= parent->rect().translated(-offset);
  }
  return cut;
}

void PagePlaceholder::paintEvent(QPaintEvent*) {
  const QPalette skin = QApplication::palette();
  QPainter painter(this);
  painter.fillRect(rect(), skin.color(QPalette::Window));

  const QRect cut = visibleCut();
  const QRect room = cut.adjusted(kMargin, kMargin, -kMargin, -kMargin - kAccentGap - kAccentHeight);
  if (room.width() <= 0 || room.height() <= 0 || text_.isEmpty()) return;

  // The largest size, up to a sixth of the cut's height, at which the wrapped text fits.
  QFont font = QApplication::font();
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  int pixelSize = std::clamp(cut.height() / 6, kMinPixelSize, kMaxPixelSize);
  QRect textRect;
  for (;; --pixelSize) {
    font.setPixelSize(pixelSize);
    textRect = QFontMetrics(font).boundingRect(room, flags, text_);
    if (room.contains(textRect) || pixelSize == kMinPixelSize) break;
  }
  painter.setFont(font);

  // Text and accent as one block, centred in the cut.
  const int blockHeight = textRect.height() + kAccentGap + kAccentHeight;
  textRect.moveTop(cut.top() + (cut.height() - blockHeight) / 2);
  painter.setClipRect(cut);  // a text too long even at the smallest size is cut, never drawn off the cut
  painter.setPen(skin.color(QPalette::WindowText));
  painter.drawText(textRect, flags, text_);
  const int accentWidth = std::min(textRect.width(), 3 * pixelSize);
  painter.fillRect(
      QRect(cut.center().x() - accentWidth / 2, textRect.bottom() + 1 + kAccentGap, accentWidth, kAccentHeight),
      skin.color(QPalette::Highlight));
}

void PagePlaceholder::changeEvent(QEvent* event) {
  // The skin sets the application palette; every widget hears of it.
  if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ApplicationFontChange) update();
  QWidget::changeEvent(event);
}
