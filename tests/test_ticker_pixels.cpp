// The status strip's pixels while the ticker runs: the test drives the ticks itself
// (the step handler called directly, the real timer stopped) and, at chosen ticks,
// compares the strip as the window shows it with the strip drawn by a plain label
// standing where the ticker must stand. Where it must stand is worked out here from
// the ticker's rule: it starts at x 16, moves left one pixel a tick, and once it is
// wholly out on the left it jumps to the window's outer width. Every skin and no
// skin at all. Also: with the status empty the ticker does not tick, and a new
// status starts it where it would stand had it ticked all along.
#include <QtTest>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "player/MediaPlayer.h"
#include "skins/SkinFade.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "support/TickerStrip.h"
#include "windows/TickerLabel.h"
#include "windows/Unit1.h"

using namespace tickerstrip;

class TickerPixelsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void cleanup() { harness.reset(); }

  void sameStripAtTheSameTicks_data() {
    QTest::addColumn<QString>("skin");  // empty: no skin engine
    QTest::newRow("no skins") << QString();
    for (const auto& entry : skins::table()) QTest::newRow(qPrintable(entry.caption)) << entry.name;
  }
  void sameStripAtTheSameTicks() {
    QFETCH(QString, skin);
    start(skin);
    const QString texts[] = {QStringLiteral("Підключення до сервера... буферизація 100 %"), QStringLiteral("Зупинено")};
    int left = kStartLeft;
    int tick = 0;
    for (const QString& text : texts) {
      player->reportStatus(text);
      Form1->Timer1->stop();                                                 // the test drives the ticks
      if (tick == 0) Form1->sLabel4->move(kStartLeft, Form1->sLabel4->y());  // as built
      const int width = Form1->sLabel4->fontMetrics().horizontalAdvance(text);
      QCOMPARE(Form1->sLabel4->x(), left);
      // Ticks where the text stands whole, half out on the left, just gone, back at
      // the window's width and coming in again at the strip's right edge.
      const int stripWidth = Form1->sGroupBox1->width();
      QList<int> shown;
      for (int step = 0; step < 2 * (Form1->Width() + width + 2); ++step) {
        const int wanted[] = {16,
                              15,
                              3,
                              0,
                              -1,
                              -width / 2,
                              -width + 1,
                              -width,
                              Form1->Width(),
                              stripWidth,
                              stripWidth - 1,
                              stripWidth - width / 2,
                              40};
        if (std::find(std::begin(wanted), std::end(wanted), left) != std::end(wanted) && !shown.contains(left)) {
          shown.append(left);
          QCOMPARE(Form1->sLabel4->x(), left);
          const int difference = largestDifference(drawn(), reference(left));
          QVERIFY2(
              difference <= 2,
              qPrintable(QStringLiteral("%1 at tick %2 (x %3): %4").arg(text).arg(tick).arg(left).arg(difference)));
        }
        Form1->Timer1Timer();
        left = nextLeft(left, width);
        ++tick;
      }
      QVERIFY(shown.size() >= 10);
    }
  }

  // With the status empty nothing on the strip can change, so the ticker does not
  // tick; a status starts it at once, where it would stand had it gone on ticking
  // unseen (its blank label is 3 pixels wide), however long the status was empty.
  void emptyStatusDoesNotTick_data() {
    QTest::addColumn<QString>("skin");
    QTest::newRow("no skins") << QString();
    QTest::newRow("Dark") << skins::nameOf(skins::Skin::Dark);
  }
  void emptyStatusDoesNotTick() {
    QFETCH(QString, skin);
    start(skin);
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->sLabel4->text().isEmpty());
    QVERIFY(!Form1->Timer1->isActive());

    player->reportStatus(QStringLiteral("Відтворення"));
    QVERIFY(Form1->Timer1->isActive());
    Form1->Timer1->stop();
    Form1->sLabel4->move(kStartLeft, Form1->sLabel4->y());
    for (int step = 0; step < 5; ++step) Form1->Timer1Timer();
    QCOMPARE(Form1->sLabel4->x(), kStartLeft - 5);

    QElapsedTimer emptyFor;
    emptyFor.start();
    player->reportStatus(QString());
    QVERIFY(!Form1->Timer1->isActive());
    QVERIFY(Form1->sLabel4->isHidden());
    QTest::qWait(400);  // about 25 ticks the ticker would have made
    const qint64 lowest = 400 / 16;
    const QImage blank = drawn();
    player->reportStatus(QStringLiteral("Буферизація 40 %"));
    const qint64 highest = emptyFor.elapsed() / 16;
    QVERIFY(Form1->Timer1->isActive());
    Form1->Timer1->stop();
    QVERIFY(Form1->sLabel4->isVisible());

    // Where ticking on unseen would have taken the 3-pixel blank label.
    QList<int> possible;
    int left = kStartLeft - 5;
    for (qint64 ticks = 0; ticks <= highest; ++ticks) {
      if (ticks >= lowest) possible.append(left);
      left = nextLeft(left, 3);
    }
    QVERIFY2(possible.contains(Form1->sLabel4->x()), qPrintable(QString::number(Form1->sLabel4->x())));
    QVERIFY(largestDifference(drawn(), reference(Form1->sLabel4->x())) <= 2);
    QVERIFY(largestDifference(blank, reference(-1000)) <= 2);  // the empty strip showed nothing

    // Hidden, the window does not tick either; shown again with a status, it ticks.
    Form1->hide();
    QVERIFY(!Form1->Timer1->isActive());
    Form1->show();
    QVERIFY(Form1->Timer1->isActive());
  }

  // Many ticks settled at once land where as many single ticks do, across wraps.
  void manyTicksAsOne_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("wrapTo");
    QTest::addColumn<int>("ticks");
    QTest::newRow("blank label, before its wrap") << 16 << 3 << 519 << 19;
    QTest::newRow("blank label, on its wrap") << 16 << 3 << 519 << 20;
    QTest::newRow("blank label, many laps") << 16 << 3 << 519 << 5000;
    QTest::newRow("left far out by a long text") << -250 << 3 << 519 << 700;
    QTest::newRow("at the wrap edge") << -3 << 3 << 322 << 1;
    QTest::newRow("long text, list hidden") << 100 << 240 << 322 << 10000;
  }
  void manyTicksAsOne() {
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, wrapTo);
    QFETCH(int, ticks);
    int stepped = left;
    for (int tick = 0; tick < ticks; ++tick) {
      --stepped;
      if (stepped + width < 0) stepped = wrapTo;
    }
    QCOMPARE(ticker::leftAfter(left, width, wrapTo, ticks), stepped);
  }

 private:
  void start(const QString& skin) {
    Harness::Options options;
    options.skins = !skin.isEmpty();
    harness = std::make_unique<Harness>(options);
    harness->start();
    player = harness->player();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    if (!skin.isEmpty()) {
      Form1->sSkinManager1->setSkinName(skin);
      QTRY_VERIFY(!Form1->findChild<SkinFade*>());
    }
  }

  std::unique_ptr<Harness> harness;
  RecordingPlayer* player = nullptr;
};

QTEST_MAIN(TickerPixelsTest)
#include "test_ticker_pixels.moc"
