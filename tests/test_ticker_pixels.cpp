// The status strip's pixels while the ticker runs: the test drives the ticks itself
// (the step handler called directly, the real timer stopped) and, at chosen ticks,
// compares the strip as the window shows it with the strip drawn by a plain label
// standing where the ticker must stand. Where it must stand is worked out here from
// the ticker's rule: it starts at x 16, moves left one pixel a tick, and once it is
// wholly out on the left it jumps to the window's outer width. Every skin and no
// skin at all.
#include <QtTest>

#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include "player/MediaPlayer.h"
#include "skins/SkinFade.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "windows/Unit1.h"

namespace {

constexpr int kStartLeft = 16;

// The ticker's left edge after one more tick, for a label of this width.
int nextLeft(int left, int width) {
  --left;
  if (left + width < 0) left = Form1->Width();
  return left;
}

// The largest difference of one colour channel between two pictures of one size
// (256 when the sizes differ). Text drawn into a picture and copied may round a little.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  const QImage p = a.convertToFormat(QImage::Format_ARGB32);
  const QImage q = b.convertToFormat(QImage::Format_ARGB32);
  int largest = 0;
  for (int y = 0; y < p.height(); ++y) {
    const auto* lineP = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    const auto* lineQ = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < p.width(); ++x) {
      largest = std::max({largest, std::abs(qRed(lineP[x]) - qRed(lineQ[x])),
                          std::abs(qGreen(lineP[x]) - qGreen(lineQ[x])), std::abs(qBlue(lineP[x]) - qBlue(lineQ[x]))});
    }
  }
  return largest;
}

// The strip as the window draws it, with everything under and over it.
QImage strip() {
  const QRect area(Form1->sGroupBox1->mapTo(Form1, QPoint(0, 0)), Form1->sGroupBox1->size());
  return Form1->grab(area).toImage();
}

// The strip a plain label of the ticker's text, font and colours draws at `left`.
QImage referenceStrip(int left) {
  QLabel reference(Form1->sGroupBox1);
  reference.setText(Form1->sLabel4->text());
  reference.setFont(Form1->sLabel4->font());
  reference.setPalette(Form1->sLabel4->palette());
  reference.setGeometry(left, Form1->sLabel4->y(), Form1->sLabel4->width(), Form1->sLabel4->height());
  reference.setVisible(!reference.text().isEmpty());
  const bool tickerShown = Form1->sLabel4->isVisible();
  Form1->sLabel4->hide();
  QImage picture = strip();
  Form1->sLabel4->setVisible(tickerShown);
  return picture;
}

}  // namespace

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
          const int difference = largestDifference(strip(), referenceStrip(left));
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

 private:
  void start(const QString& skin) {
    Harness::Options options;
    options.skins = !skin.isEmpty();
    harness = std::make_unique<Harness>(options);
    harness->start();
    player = harness->player();
    Form1->show();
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
