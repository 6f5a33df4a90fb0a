// The floor of a status ticker: a bare Qt program with one window holding a strip
// of 301 x 25 pixels under a framed box, whose text moves one pixel every 16 ms,
// drawn one of several ways (the first argument):
//   still        no timer at all: what an empty status can cost
//   timer        a 16 ms timer that does nothing: an empty status that still ticks
//   label-move   a QLabel moved one pixel a tick (the straightforward way)
//   scroll       the strip's text area scrolled one pixel with QWidget::scroll
//   opaque-blit  an opaque strip (WA_OpaquePaintEvent) that keeps its background and
//                its text as pictures made once, and repaints only the text's span
// The second argument, when given, is a number of ticks after which the program
// quits (for instruction counts under callgrind); without it, it runs until killed
// (for CPU over a window of wall time). GUI thread only.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <cstring>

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
  } else {
    std::fprintf(stderr, "unknown way: %s\n", argv[1]);
    return 2;
  }
  window.show();
  return app.exec();
}
