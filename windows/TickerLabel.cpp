#include "windows/TickerLabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "platform/X11Row.h"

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
// A tick (the label moved, nothing else changed) is drawn straight into the window
// where X11Row can: the row's picture, kept on the X server, moves a pixel and takes
// one new column. While the row stands, the label's moves mark nothing for Qt to
// repaint (it is not shown on screen: the row draws it), and Qt paints the row only
// when something besides a move changed; an exposure of the window repaints it, so
// Qt's own copy of the window is never shown out of date.
class TickerRow : public QWidget {
 public:
  TickerRow(QWidget* strip, TickerLabel* label) : QWidget(strip), label_(label), x11_(this) {
    setObjectName(QStringLiteral("tickerRow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    label->installEventFilter(this);
    strip->installEventFilter(this);
    if (QWidget* top = strip->window(); top != strip) top->installEventFilter(this);
    stand(false);
    retakeBackground();
  }

  // Repaints where the text stood and where it stands now.
  void follow() {
    const QRect now = textRect();
    update(QRegion(shown_).united(now));
    shown_ = now;
  }

  // The label moved: drawn straight into the window when only its place changed and
  // the window allows it, otherwise repainted as any change is.
  void moved() {
    const QRect now = textRect();
    if (now.isEmpty() || now.size() != shown_.size() || !x11_.usable()) return follow();
    watchExposure();
    if (x11_.holds() && now.x() == shown_.x() - 1 && flatTo_ - flatFrom_ >= 2) {
      // The flat stretch moves a pixel; its new last column and the ends beside it
      // (the strip's frame) are drawn anew where the text is or was.
      const QRect text = now.united(shown_);
      x11_.scrollLeft(flatFrom_, flatTo_);
      if (text.right() >= flatTo_ - 1) {
        x11_.putColumns(composed(flatTo_ - 1, width() - flatTo_ + 1, rightEnd_), flatTo_ - 1);
      }
      if (flatFrom_ > 0 && text.left() < flatFrom_) x11_.putColumns(composed(0, flatFrom_, leftEnd_), 0);
      x11_.show();
    } else {
      x11_.draw(composed(0, width(), whole_));
    }
    shown_ = now;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == exposed_) {
      // An exposure (a paint of an exposed window) puts back Qt's copy, whose text has an earlier place.
      if ((event->type() == QEvent::Expose || event->type() == QEvent::Paint) && x11_.holds()) update();
      return false;
    }
    switch (event->type()) {
      case QEvent::Move:
        if (watched == label_) moved();
        break;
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
      case QEvent::ChildAdded: x11_.lookAgain(); break;  // a fade laid over the window, say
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
    x11_.forget();  // what Qt paints now replaces the picture on the server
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
  QRect textRect() const { return label_->isHidden() ? QRect() : QRect(label_->x(), 0, label_->width(), height()); }

  // Shows or hides the row; while it stands, the label beneath is drawn by the row
  // alone, so the label's moves mark nothing for Qt to repaint.
  void stand(bool on) {
    label_->setAttribute(Qt::WA_DontShowOnScreen, on);
    setVisible(on);
    x11_.lookAgain();
  }

  // Hides the row now and shows it again, with a new picture of what lies beneath,
  // once the events in hand are done.
  void retakeBackground() {
    stand(false);
    if (retaking_) return;
    retaking_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          retaking_ = false;
          takeBackground();
          stand(true);
        },
        Qt::QueuedConnection);
  }

  // Watches the window's exposures once it has a native window.
  void watchExposure() {
    QWindow* handle = window()->windowHandle();
    if (handle == exposed_) return;
    if (exposed_) exposed_->removeEventFilter(this);
    exposed_ = handle;
    if (handle) handle->installEventFilter(this);
  }

  // Columns [left, left + count) of the row as paintEvent draws them, in `image`
  // (kept from tick to tick with its paint engine: making either costs more than
  // the drawing).
  const QImage& composed(int left, int count, QImage& image) {
    if (pictureKey_ != label_->picture().cacheKey()) {
      pictureImage_ = label_->picture().toImage();
      pictureKey_ = label_->picture().cacheKey();
    }
    if (image.width() != count || image.height() != height()) {
      image = QImage(count, height(), QImage::Format_ARGB32_Premultiplied);
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, backgroundImage_, left, 0, count, height());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (label_->y() == y()) painter.drawImage(label_->x() - left, 0, pictureImage_);
    painter.end();
    return image;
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
    backgroundImage_ = background_.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    findFlatStretch();
    x11_.forget();
  }

  // The longest stretch of columns where each line of the background is one colour:
  // there the row's picture can move along without its background.
  void findFlatStretch() {
    flatFrom_ = flatTo_ = 0;
    const int lines = backgroundImage_.height(), columns = backgroundImage_.width();
    auto sameAsNext = [&](int x) {
      for (int line = 0; line < lines; ++line) {
        const auto* pixels = reinterpret_cast<const QRgb*>(backgroundImage_.constScanLine(line));
        if (pixels[x] != pixels[x + 1]) return false;
      }
      return true;
    };
    for (int x = 0, from = 0; x < columns; ++x) {
      if (x + 1 < columns && sameAsNext(x)) continue;
      if (x + 1 - from > flatTo_ - flatFrom_) {
        flatFrom_ = from;
        flatTo_ = x + 1;
      }
      from = x + 1;
    }
  }

  TickerLabel* label_;
  X11Row x11_;
  QPointer<QWindow> exposed_;
  QPixmap background_;
  QImage backgroundImage_;             // the same, for drawing into images
  int flatFrom_ = 0, flatTo_ = 0;      // columns [from, to) of the background are alike
  QImage whole_, leftEnd_, rightEnd_;  // the row, and the columns a scroll draws anew at its ends
  QImage pictureImage_;                // the label's picture, for drawing into images
  qint64 pictureKey_ = 0;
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
