// The status ticker as the X server shows it, on a real display: its ticks are drawn
// straight into the window, not through Qt's copy of the window, so the strip is
// read back from the screen. The test drives the ticks (the step handler called
// directly, the real timer stopped) and compares the strip on the screen with a
// plain label standing where the ticker must stand, in every skin and without skins;
// a run of ticks repaints nothing through Qt. The strip stays right when the window
// is exposed and when its X window is made anew (stay on top).
#include <QtTest>

#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "player/MediaPlayer.h"
#include "skins/SkinFade.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "support/TickerStrip.h"
#include "windows/Unit1.h"

using namespace tickerstrip;
using namespace Qt::StringLiterals;

namespace {

const QString kText = QStringLiteral("Підключення до сервера... буферизація 100 %");

// Counts the paints of one widget.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class TickerScreenTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() { harness.reset(); }

  void sameStripOnTheScreen_data() {
    QTest::addColumn<QString>("skin");  // empty: no skin engine
    QTest::newRow("no skins") << QString();
    for (const auto& entry : skins::table()) QTest::newRow(qPrintable(entry.caption)) << entry.name;
  }
  void sameStripOnTheScreen() {
    QFETCH(QString, skin);
    start(skin);
    const int width = Form1->sLabel4->width();
    QWidget* row = Form1->findChild<QWidget*>(QStringLiteral("tickerRow"));
    QVERIFY(row);
    PaintCount count(row);
    int left = kStartLeft;
    QList<int> shown;
    for (int step = 0; step < Form1->Width() + width + 60; ++step) {
      const int wanted[] = {16, 15, 0, -width / 2, -width + 1, Form1->Width(), Form1->sGroupBox1->width() - 1, 40};
      if (std::find(std::begin(wanted), std::end(wanted), left) != std::end(wanted) && !shown.contains(left)) {
        shown.append(left);
        QCOMPARE(Form1->sLabel4->x(), left);
        const int difference = largestDifference(onScreen(), reference(left));
        QVERIFY2(difference <= 2, qPrintable(QStringLiteral("tick %1 (x %2): %3").arg(step).arg(left).arg(difference)));
      }
      Form1->Timer1Timer();
      left = nextLeft(left, width);
    }
    QCOMPARE(shown.size(), 8);

    // A run of ticks with nothing else going on: drawn without one paint through Qt.
    QTest::qWait(50);
    count.paints = 0;
    for (int step = 0; step < 120; ++step) {
      Form1->Timer1Timer();
      left = nextLeft(left, width);
    }
    QTest::qWait(50);  // what the ticks may have left for Qt to paint
    QCOMPARE(count.paints, 0);
    QVERIFY(largestDifference(onScreen(), reference(left)) <= 2);
  }

  // The window exposed, as when another window over it goes: Qt puts back its own
  // copy, and the strip there shows the text where it stands now. The window's
  // flags changed (stay on top), which makes its X window anew: the ticks go on
  // into the new one.
  void exposedAndRemade() {
    start(QString());
    int left = Form1->sLabel4->x();
    for (int step = 0; step < 30; ++step) {
      Form1->Timer1Timer();
      left = nextLeft(left, Form1->sLabel4->width());
    }
    QVERIFY(largestDifference(onScreen(), reference(left)) <= 2);
    // Exposed afresh (an expose event) and exposed again while shown (a paint event).
    QExposeEvent exposed(QRegion(QRect(QPoint(0, 0), Form1->size())));
    QCoreApplication::sendEvent(Form1->windowHandle(), &exposed);
    QTest::qWait(50);
    QVERIFY(largestDifference(onScreen(), reference(left)) <= 2);
    for (int step = 0; step < 5; ++step) {
      Form1->Timer1Timer();
      left = nextLeft(left, Form1->sLabel4->width());
    }
    QPaintEvent painted(QRegion(QRect(QPoint(0, 0), Form1->size())));
    QCoreApplication::sendEvent(Form1->windowHandle(), &painted);
    QTest::qWait(50);
    QVERIFY(largestDifference(onScreen(), reference(left)) <= 2);

    Form1->setFormStyle(TForm1::FormStyle::fsStayOnTop);
    QTRY_VERIFY(Form1->windowHandle()->isExposed());
    Form1->Timer1->stop();
    QTest::qWait(200);
    for (int step = 0; step < 30; ++step) {
      Form1->Timer1Timer();
      left = nextLeft(left, Form1->sLabel4->width());
    }
    QVERIFY(largestDifference(onScreen(), reference(left)) <= 2);
  }

 private:
  void start(const QString& skin) {
    Harness::Options options;
    options.skins = !skin.isEmpty();
    harness = std::make_unique<Harness>(options);
    harness->start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    if (!skin.isEmpty()) {
      Form1->sSkinManager1->setSkinName(skin);
      QTRY_VERIFY(!Form1->findChild<SkinFade*>());
    }
    harness->player()->reportStatus(kText);
    Form1->Timer1->stop();  // the test drives the ticks
    Form1->sLabel4->move(kStartLeft, Form1->sLabel4->y());
    QTest::qWait(50);  // the row takes its background
  }

  std::unique_ptr<Harness> harness;
};

QTEST_MAIN(TickerScreenTest)
#include "test_e2e_ticker_screen.moc"
