// Compares two ways of dressing the program's windows, offscreen: a proxy style
// over Fusion with a palette per look, and an application style sheet per look.
// Prints the time to apply a look to five windows of controls and the time to
// paint them once afterwards (median of 15 rounds, ms).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds one parentless test window that the caller owns, with 25 controls: a two-tab widget, then
// six per loop round (a group box holding a button, a combo and a check box, plus a label and a
// horizontal slider beside it).
QWidget* window() {
  auto* w = new QWidget;
  w->resize(520, 400);
  auto* tabs = new QTabWidget(w);
  tabs->setGeometry(8, 8, 300, 200);
  tabs->addTab(new QWidget, QStringLiteral("Інтерфейс"));
  tabs->addTab(new QWidget, QStringLiteral("Управління"));
  for (int i = 0; i < 4; ++i) {
    auto* box = new QGroupBox(QStringLiteral("Група"), w);
    box->setGeometry(320, 8 + i * 95, 190, 90);
    (new QPushButton(QStringLiteral("Кнопка"), box))->setGeometry(8, 20, 80, 24);
    auto* combo = new QComboBox(box);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setGeometry(8, 50, 170, 21);
    (new QCheckBox(QStringLiteral("Відмітка"), box))->setGeometry(95, 20, 90, 20);
    (new QLabel(QStringLiteral("Напис"), w))->setGeometry(8, 220 + i * 20, 80, 16);
    auto* slider = new QSlider(Qt::Horizontal, w);
    slider->setGeometry(100, 220 + i * 20, 120, 16);
  }
  return w;
}

// The dark look as one application style sheet; its window, text and button colours are the ones
// the dark palette in main sets.
const char* kSheet = R"(
QWidget { background: #1e2228; color: #e8ecf0; }
QPushButton { border: 1px solid #56606c; border-radius: 3px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4a525c, stop:0.5 #3a4048, stop:1 #30363e); }
QPushButton:hover { background: #505a66; }
QComboBox { border: 1px solid #56606c; background: #2a3038; padding: 1px 4px; }
QGroupBox { border: 1px solid #56606c; margin-top: 6px; border-radius: 3px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; }
QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid #56606c; background: #2a3038; }
QSlider::groove:horizontal { height: 4px; background: #3a4048; }
QSlider::handle:horizontal { width: 10px; margin: -5px 0; background: #7aa6d8; border-radius: 3px; }
QTabBar::tab { background: #2a3038; border: 1px solid #56606c; padding: 3px 8px; }
QTabBar::tab:selected { background: #3a4048; }
QTabWidget::pane { border: 1px solid #56606c; }
)";

// Takes the vector by value, so sorting leaves the caller's samples alone; it returns the upper
// middle, so 15 samples give index 7 and 8 samples give index 4.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Fusion wrapped in a QProxyStyle, so every style call on the palette path passes through the
  // proxy before reaching Fusion.
  QApplication::setStyle(new QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  std::vector<QWidget*> windows;
  for (int i = 0; i < 5; ++i) {
    windows.push_back(window());
    windows.back()->show();
  }
  // Lets the five windows be shown and laid out before anything is timed.
  QApplication::processEvents();
  // The light look is the starting application palette; the dark one changes only three roles of
  // it.
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(0x1e, 0x22, 0x28));
  dark.setColor(QPalette::WindowText, QColor(0xe8, 0xec, 0xf0));
  dark.setColor(QPalette::Button, QColor(0x3a, 0x40, 0x48));

  // grab() renders each window into a pixmap, which forces a full paint offscreen; it returns
  // milliseconds for all five windows.
  const auto paintAll = [&] {
    QElapsedTimer t;
    t.start();
    for (QWidget* w : windows) w->grab();
    return t.nsecsElapsed() / 1e6;
  };
  std::vector<double> paletteApply, palettePaint, sheetApply, sheetPaint;
  for (int round = 0; round < 15; ++round) {
    QElapsedTimer t;
    t.start();
    // Dark on even rounds and light on odd ones, so each round is a real change; processEvents
    // delivers the palette-change events inside the timing.
    QApplication::setPalette(round % 2 ? light : dark);
    QApplication::processEvents();
    paletteApply.push_back(t.nsecsElapsed() / 1e6);
    palettePaint.push_back(paintAll());
  }
  for (int round = 0; round < 15; ++round) {
    QElapsedTimer t;
    t.start();
    // Even rounds set the sheet and odd rounds clear it, so the apply times mix both. Paint is
    // timed only after setting the sheet, giving 8 samples.
    qApp->setStyleSheet(round % 2 ? QString() : QString::fromLatin1(kSheet));
    QApplication::processEvents();
    sheetApply.push_back(t.nsecsElapsed() / 1e6);
    if (round % 2 == 0) sheetPaint.push_back(paintAll());
  }
  // 125 is 5 windows times 25 controls each.
  std::printf("%-34s %8s %8s\n", "mechanism (5 windows, 125 controls)", "apply", "paint");
  std::printf("%-34s %8.2f %8.2f\n", "proxy style + palette", median(paletteApply), median(palettePaint));
  std::printf("%-34s %8.2f %8.2f\n", "application style sheet", median(sheetApply), median(sheetPaint));
  return 0;
}
