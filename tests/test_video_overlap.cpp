// Where the status strip overlaps the video, as the window's backing store holds it
// (what is flushed to the screen, not a fresh render of the widgets): the main window
// with the real player plays a local stream whose picture fills the video area's
// height (160x320, blue over green), so its bottom rows run under the strip. After
// many frames, each painted by the player's own repaints, the 7-pixel band where the
// strip covers the picture shows the strip exactly as it looks with the player hidden
// (its backdrop, never the video), and the row right above the band shows the video's
// green across the picture and black beside it. With the skins and without.
#include <QGroupBox>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "player/VideoPicture.h"
#include "player/VlcPlayer.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "windows/Unit1.h"

namespace {

const QColor kGreen(0x20, 0xe0, 0x40);  // the stream's bottom half

// A rectangle of the video group, as the window's screen holds it.
QImage shown(const QRect& inGroup) {
  const QPoint at = Form1->sGroupBox2->mapTo(Form1->window(), inGroup.topLeft());
  QWindow* window = Form1->window()->windowHandle();
  return window->screen()->grabWindow(window->winId(), at.x(), at.y(), inGroup.width(), inGroup.height()).toImage();
}

bool near(QRgb pixel, const QColor& colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The first pixel of `image` outside `tolerance` of `colour` in [from, to) of row y, or -1.
int firstOff(const QImage& image, int y, int from, int to, const QColor& colour, int tolerance) {
  for (int x = from; x < to; ++x)
    if (!near(image.pixel(x, y), colour, tolerance)) return x;
  return -1;
}

}  // namespace

class VideoOverlapTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;

 private Q_SLOTS:
  void initTestCase() {
    server_ = std::make_unique<StreamServer>();
    QVERIFY(server_->port() != 0);
  }
  void cleanupTestCase() { server_.reset(); }

  void stripCoversTheBandAndVideoShowsAboveIt_data() {
    QTest::addColumn<bool>("skins");
    QTest::newRow("skins") << true;
    QTest::newRow("no skins") << false;
  }
  void stripCoversTheBandAndVideoShowsAboveIt() {
    QFETCH(bool, skins);
    QTemporaryDir sound;
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = sound.filePath(QStringLiteral("sound.wav"));
    options.skins = skins;
    Harness harness(options);
    harness.start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    auto* player = qobject_cast<VlcPlayer*>(Form1->WMP);
    QVERIFY(player);

    const QRect band = Form1->WMP->geometry() & Form1->sGroupBox1->geometry();
    QCOMPARE(band.height(), 7);
    QCOMPARE(band.width(), Form1->WMP->width());
    // The strip as it looks with nothing under it: the player hidden.
    Form1->WMP->hide();
    QTest::qWait(200);  // the repaint settled
    const QImage stripAlone = shown(band);
    QVERIFY(!stripAlone.isNull());
    Form1->WMP->show();

    Form1->WMP->setURL(server_->url(QStringLiteral("/tall.asf")));
    QTRY_VERIFY_WITH_TIMEOUT(player->framesShown() > 0, 15000);
    const quint64 first = player->framesShown();
    QTRY_VERIFY_WITH_TIMEOUT(player->framesShown() >= first + 20, 15000);

    // The picture fills the area's height, centred; its columns, in the group's terms.
    const QRect picture =
        VideoPicture::placement(player->picture().displaySize(), Form1->WMP->rect()).translated(Form1->WMP->pos());
    QCOMPARE(picture.top(), Form1->WMP->y());
    QCOMPARE(picture.height(), Form1->WMP->height());
    QVERIFY(picture.bottom() >= band.bottom());

    // The band: the strip, untouched by the many frames painted under it.
    const QImage stripPlaying = shown(band);
    QCOMPARE(stripPlaying.size(), stripAlone.size());
    for (int y = 0; y < band.height(); ++y) {
      for (int x = 0; x < band.width(); ++x) {
        QVERIFY2(stripPlaying.pixel(x, y) == stripAlone.pixel(x, y),
                 qPrintable(QStringLiteral("band pixel %1,%2").arg(x).arg(y)));
      }
    }
    QVERIFY(!near(stripPlaying.pixel(picture.center().x() - band.left(), 0), kGreen, 40));

    // The row right above the band: green across the picture (its edges may blend), black beside it.
    const QImage above = shown(QRect(band.left(), band.top() - 1, band.width(), 1));
    const int left = picture.left() - band.left();
    const int right = picture.right() - band.left();
    QCOMPARE(firstOff(above, 0, left + 2, right - 1, kGreen, 40), -1);
    QCOMPARE(firstOff(above, 0, 0, left - 1, Qt::black, 0), -1);
    QCOMPARE(firstOff(above, 0, right + 2, above.width(), Qt::black, 0), -1);
  }
};

QTEST_MAIN(VideoOverlapTest)
#include "test_video_overlap.moc"
