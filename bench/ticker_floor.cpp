// The floor of a status ticker: a bare Qt program with one window holding a strip
// of 301 x 25 pixels under a framed box, whose text moves one pixel every 16 ms,
// drawn one of several ways (the first argument):
//   still        no timer at all: what an empty status can cost
//   timer        a 16 ms timer that does nothing: an empty status that still ticks
//   label-move   a QLabel moved one pixel a tick (the straightforward way)
//   scroll       the strip's text area scrolled one pixel with QWidget::scroll
//   opaque-blit  an opaque strip (WA_OpaquePaintEvent) that keeps its background and
//                its text as pictures made once, and repaints only the text's span
//   xcb-put      the same strip composed in memory each tick and put into the window
//                with one X request of its own, bypassing the window's backing store
//   xcb-scroll   the same row kept in a picture on the X server: a tick scrolls it there
//                by a pixel, sends the one new column, and copies the row to the window
//                (exact while the background does not change along the row)
//   xcb-thread   the same put, made by a thread of its own that sleeps to each tick,
//                so the GUI thread's event loop does not wake at all
// The second argument, when given, is a number of ticks after which the program
// quits (for instruction counts under callgrind); without it, it runs until killed
// (for CPU over a window of wall time). GUI thread only.
#include <time.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

const QString kText = QStringLiteral("Підключення до сервера... буферизація 100 %");
constexpr QRect kStrip(2, 274, 301, 25);
constexpr int kTextTop = 10, kTextHeight = 13, kStartLeft = 16;

// The text moved by QWidget::scroll: the strip paints the text at its offset, and
// each step scrolls the text's row by a pixel, so only the new column is painted.
class ScrollStrip : public QWidget {
 public:
  using QWidget::QWidget;
  int left = kStartLeft;
  void step(int width) {
    const int next = left - 1 + width < 0 ? this->width() + 20 : left - 1;
    if (next == left - 1) {
      scroll(-1, 0, QRect(0, kTextTop, this->width(), kTextHeight));
    } else {
      update(0, kTextTop, this->width(), kTextHeight);
    }
    left = next;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawText(QRect(left, kTextTop, 2000, kTextHeight), Qt::AlignLeft | Qt::AlignVCenter, kText);
  }
};

// An opaque strip row: background and text are pictures made once; a step repaints
// the span the text covered and covers, from those pictures, and nothing beneath.
class OpaqueStrip : public QWidget {
 public:
  explicit OpaqueStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  int left = kStartLeft;
  void prepare(const QPixmap& background) {
    background_ = background;
    const int width = fontMetrics().horizontalAdvance(kText);
    text_ = QPixmap(QSize(width, height()) * devicePixelRatioF());
    text_.setDevicePixelRatio(devicePixelRatioF());
    text_.fill(Qt::transparent);
    QPainter painter(&text_);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, kText);
  }
  void step() {
    const int textWidth = int(text_.deviceIndependentSize().width());
    const QRect before(left, 0, textWidth, height());
    left = left - 1 + textWidth < 0 ? width() + 20 : left - 1;
    update(QRect(left, 0, textWidth, height()).united(before).intersected(rect()));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawPixmap(area, background_, area);
    painter.drawPixmap(left, 0, text_);
  }

 private:
  QPixmap background_;
  QPixmap text_;

 protected:
  const QPixmap& textPicture() const { return text_; }
};

// The opaque strip drawn without Qt's paint: each step composes the row in an image
// and sends it to the window as one PutImage request; no backing store, no reply.
class PutStrip : public OpaqueStrip {
 public:
  using OpaqueStrip::OpaqueStrip;
  void prepareImages(const QPixmap& background) {
    prepare(background);
    backgroundImage_ = background.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    textImage_ = textPicture().toImage();
    row_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    connection_ = x11->connection();
    window_ = xcb_window_t(window()->winId());
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
  }
  // Ticks from a thread of its own, to an absolute clock, until the program ends.
  void startThread() {
    std::thread([this] {
      timespec next{};
      clock_gettime(CLOCK_MONOTONIC, &next);
      for (;;) {
        next.tv_nsec += 16'000'000;
        if (next.tv_nsec >= 1'000'000'000) {
          next.tv_nsec -= 1'000'000'000;
          ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        putStep();
      }
    }).detach();
  }
  void putStep() {
    const int textWidth = textImage_.width();
    left = left - 1 + textWidth < 0 ? width() + 20 : left - 1;
    {
      QPainter painter(&row_);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(0, 0, backgroundImage_);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter.drawImage(left, 0, textImage_);
    }
    if (at_.isNull()) at_ = mapTo(window(), QPoint(0, 0));
    const QPoint at = at_;
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(row_.width()), uint16_t(row_.height()),
                  int16_t(at.x()), int16_t(at.y()), 0, 24, uint32_t(row_.sizeInBytes()), row_.constBits());
    xcb_flush(connection_);
  }
  void prepareScroll() {
    pixmap_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 24, pixmap_, window_, uint16_t(width()), uint16_t(height()));
    const uint32_t noExposures = 0;
    xcb_change_gc(connection_, gc_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    putStep();  // draws row_ at the current place
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, uint16_t(row_.width()), uint16_t(row_.height()),
                  0, 0, 0, 24, uint32_t(row_.sizeInBytes()), row_.constBits());
    column_ = QImage(1, height(), QImage::Format_ARGB32_Premultiplied);
  }
  void scrollStep() {
    const int textWidth = textImage_.width();
    const int next = left - 1 + textWidth < 0 ? width() + 20 : left - 1;
    const uint16_t w = uint16_t(width()), h = uint16_t(height());
    if (next != left - 1) {
      left = next + 1;
      putStep();
      xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, w, h, 0, 0, 0, 24,
                    uint32_t(row_.sizeInBytes()), row_.constBits());
      xcb_flush(connection_);
      return;
    }
    left = next;
    xcb_copy_area(connection_, pixmap_, pixmap_, gc_, 1, 0, 0, 0, uint16_t(w - 1), h);
    const int x = w - 1, inText = x - left;
    for (int y = 0; y < h; ++y) {
      const QRgb back = reinterpret_cast<const QRgb*>(backgroundImage_.constScanLine(y))[x];
      QRgb out = back;
      if (inText >= 0 && inText < textWidth) {
        const QRgb front = reinterpret_cast<const QRgb*>(textImage_.constScanLine(y))[inText];
        const int a = 255 - qAlpha(front);
        out = qRgba(qRed(front) + qRed(back) * a / 255, qGreen(front) + qGreen(back) * a / 255,
                    qBlue(front) + qBlue(back) * a / 255, 255);
      }
      reinterpret_cast<QRgb*>(column_.scanLine(y))[0] = out;
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, 1, h, int16_t(x), 0, 0, 24,
                  uint32_t(column_.sizeInBytes()), column_.constBits());
    xcb_copy_area(connection_, pixmap_, window_, gc_, 0, 0, int16_t(at_.x()), int16_t(at_.y()), w, h);
    xcb_flush(connection_);
  }

 private:
  QImage backgroundImage_, textImage_, row_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_pixmap_t pixmap_ = 0;
  QImage column_;
  QPoint at_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QByteArray way = argc > 1 ? QByteArray(argv[1]) : QByteArray("opaque-blit");
  const long ticksWanted = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;

  QWidget window;
  window.resize(519, 380);
  auto* box = new QGroupBox(&window);
  box->setGeometry(8, 0, 305, 302);
  auto* strip = new QGroupBox(box);
  strip->setGeometry(kStrip);

  QTimer timer;
  timer.setInterval(16);
  long ticks = 0;
  QObject::connect(&timer, &QTimer::timeout, &app, [&] {
    if (ticksWanted >= 0 && ++ticks >= ticksWanted) QCoreApplication::exit(0);
  });

  if (way == "still") {
    if (ticksWanted >= 0) QTimer::singleShot(int(ticksWanted * 16), &app, [] { QCoreApplication::exit(0); });
  } else if (way == "timer") {
    timer.start();
  } else if (way == "label-move") {
    auto* label = new QLabel(kText, strip);
    label->setGeometry(kStartLeft, kTextTop, label->fontMetrics().horizontalAdvance(kText), kTextHeight);
    QObject::connect(&timer, &QTimer::timeout, label, [label, &window] {
      int left = label->x() - 1;
      if (left + label->width() < 0) left = window.width();
      label->move(left, label->y());
    });
    timer.start();
  } else if (way == "scroll") {
    auto* row = new ScrollStrip(strip);
    row->setGeometry(strip->rect());
    const int width = row->fontMetrics().horizontalAdvance(kText);
    QObject::connect(&timer, &QTimer::timeout, row, [row, width] { row->step(width); });
    timer.start();
  } else if (way == "opaque-blit") {
    auto* row = new OpaqueStrip(strip);
    row->setGeometry(0, kTextTop, strip->width(), kTextHeight);
    window.show();
    // The strip's background, as the box draws it, taken once.
    row->hide();
    row->prepare(strip->grab(row->geometry()));
    row->show();
    QObject::connect(&timer, &QTimer::timeout, row, [row] { row->step(); });
    timer.start();
  } else if (way.startsWith("xcb-")) {
    auto* row = new PutStrip(strip);
    row->setGeometry(0, kTextTop, strip->width(), kTextHeight);
    window.show();
    row->hide();
    row->prepareImages(strip->grab(row->geometry()));
    row->show();
    if (way == "xcb-put") {
      QObject::connect(&timer, &QTimer::timeout, row, [row] { row->putStep(); });
      timer.start();
    } else if (way == "xcb-scroll") {
      row->prepareScroll();
      QObject::connect(&timer, &QTimer::timeout, row, [row] { row->scrollStep(); });
      timer.start();
    } else if (way == "xcb-thread") {
      row->putStep();
      row->startThread();
    } else {
      std::fprintf(stderr, "unknown way: %s\n", argv[1]);
      return 2;
    }
  } else {
    std::fprintf(stderr, "unknown way: %s\n", argv[1]);
    return 2;
  }
  window.show();
  return app.exec();
}
