#include "windows/TickerLabel.h"

#include <QEvent>
#include <QPaintEvent>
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

// The opaque row over the ticker's label, as wide as the strip and as high as the
// label. It follows the label's place, text and visibility, and repaints only the
// span the text left and the span it takes; its background is a picture of what the
// window draws beneath it, taken again when the look or the size changes. The picture
// is taken outside any paint (a widget cannot be rendered from within a paint of its
// window): until it is, the row is hidden and the label beneath paints itself.
class TickerRow : public QWidget {
 public:
  TickerRow(QWidget* strip, TickerLabel* label) : QWidget(strip), label_(label) {
    setObjectName(QStringLiteral("tickerRow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    label->installEventFilter(this);
    strip->installEventFilter(this);
    if (QWidget* top = strip->window(); top != strip) top->installEventFilter(this);
    hide();
    retakeBackground();
  }

  // Repaints where the text stood and where it stands now.
  void follow() {
    const QRect now = label_->isHidden() ? QRect() : QRect(label_->x(), 0, label_->width(), height());
    update(QRegion(shown_).united(now));
    shown_ = now;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Show:
      case QEvent::Hide:
        if (watched == label_) follow();
        break;
      case QEvent::Resize:
        if (watched == label_ || watched == parentWidget()) {
          setGeometry(0, label_->y(), parentWidget()->width(), label_->height());
          follow();
        }
        if (watched != label_) retakeBackground();  // the window's size can change what lies beneath
        break;
      default: break;
    }
    return false;
  }

  void changeEvent(QEvent* event) override {
    switch (event->type()) {
      case QEvent::PaletteChange:
      case QEvent::StyleChange:
      case QEvent::FontChange:
      case QEvent::EnabledChange:
      case QEvent::ActivationChange: retakeBackground(); break;
      default: break;
    }
    QWidget::changeEvent(event);
  }

  void paintEvent(QPaintEvent* event) override {
    const qreal ratio = background_.devicePixelRatio();
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawPixmap(QRectF(area), background_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    if (!label_->isHidden() && label_->y() == y()) {
      painter.setClipRect(area);
      painter.drawPixmap(label_->x(), 0, label_->picture());
    }
  }

 private:
  // Hides the row now and shows it again, with a new picture of what lies beneath,
  // once the events in hand are done.
  void retakeBackground() {
    hide();
    if (retaking_) return;
    retaking_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          retaking_ = false;
          takeBackground();
          show();
        },
        Qt::QueuedConnection);
  }

  // What the window, the panels and the strip draw here, without their children.
  void takeBackground() {
    const qreal ratio = devicePixelRatioF();
    background_ = QPixmap(size() * ratio);
    background_.setDevicePixelRatio(ratio);
    // The window itself draws only its background colour.
    {
      QPainter painter(&background_);
      painter.fillRect(rect(), window()->palette().brush(window()->backgroundRole()));
    }
    QList<QWidget*> beneath;
    for (QWidget* widget = parentWidget(); widget && !widget->isWindow(); widget = widget->parentWidget()) {
      beneath.prepend(widget);
    }
    for (QWidget* widget : beneath) {
      const QRect here(mapTo(widget, QPoint(0, 0)), size());
      widget->render(&background_, QPoint(), QRegion(here), QWidget::RenderFlags());
    }
  }

  TickerLabel* label_;
  QPixmap background_;
  QRect shown_;  // where the text was last asked to be painted, in the row
  bool retaking_ = false;
};

TickerLabel::TickerLabel(QWidget* strip) : QLabel(strip), row_(new TickerRow(strip, this)) { row_->raise(); }

const QPixmap& TickerLabel::picture() {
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
  return picture_;
}

void TickerLabel::showText(const QString& text) {
  setText(text);
  resize(text.isEmpty() ? 3 : fontMetrics().horizontalAdvance(text), height());
  setVisible(!text.isEmpty());
  row_->follow();  // a new text of the same width moves and resizes nothing
}

// Off screen (a grab of the label itself) the label draws its own picture.
void TickerLabel::paintEvent(QPaintEvent*) { QPainter(this).drawPixmap(0, 0, picture()); }

// A new font, palette (a skin), style or enabled state draws the text anew.
void TickerLabel::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
      picture_ = QPixmap();
      row_->follow();
      break;
    default: break;
  }
  QLabel::changeEvent(event);
}
