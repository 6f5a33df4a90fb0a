// The player's video path with real libVLC against the local stream server (colour
// bars 176x144): libVLC delivers the picture already fitted to the area it is shown
// in, in 32-byte aligned memory, through a few buffers that are handed over rather
// than copied; no frames arrive while the picture cannot be seen; the full-screen
// picture asks for the screen's size and is cleared when the stream stops.
#include <QScreen>
#include <QSet>
#include <QtTest>

#include <memory>

#include "player/FullScreenVideo.h"
#include "player/VideoSurface.h"
#include "player/VlcPlayer.h"
#include "support/LiveHls.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

namespace {

bool hasColour(const QImage& image) {
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (qGray(image.pixel(x, y)) > 40) return true;
  return false;
}

}  // namespace

class VideoOutputTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  SilentPlayer silent_;

  std::unique_ptr<VlcPlayer> makePlayer(QSize size) {
    auto player = std::make_unique<VlcPlayer>(nullptr, silent_.options());
    player->resize(size);
    return player;
  }

 private Q_SLOTS:
  void initTestCase() {
    server_ = std::make_unique<StreamServer>();
    QVERIFY(server_->port() != 0);
  }
  void cleanupTestCase() { server_.reset(); }

  void fitsSizes_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("fitted");
    QTest::newRow("smaller than the area: kept") << QSize(176, 144) << QSize(292, 265) << QSize(176, 144);
    QTest::newRow("1080p into the window") << QSize(1920, 1080) << QSize(292, 265) << QSize(292, 164);
    QTest::newRow("4K onto a screen") << QSize(3840, 2160) << QSize(1280, 1024) << QSize(1280, 720);
    QTest::newRow("tall source") << QSize(480, 640) << QSize(292, 265) << QSize(198, 265);
    QTest::newRow("odd sides kept") << QSize(175, 143) << QSize(292, 265) << QSize(175, 143);
    QTest::newRow("empty area: the source") << QSize(640, 480) << QSize() << QSize(640, 480);
    QTest::newRow("tiny area: at least 2x2") << QSize(640, 480) << QSize(1, 1) << QSize(2, 2);
  }
  void fitsSizes() {
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(QSize, fitted);
    QCOMPARE(VideoSurface::fittedSize(source, target), fitted);
  }

  // The bars shown in areas smaller than the stream arrive at the fitted size, with
  // aligned rows, and fill the picture: nothing is scaled again when painted.
  void deliversFittedAlignedFrames_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("the design's area: the stream's own size") << QSize(292, 265) << QSize(176, 144);
    QTest::newRow("half") << QSize(88, 72) << QSize(88, 72);
    QTest::newRow("narrow") << QSize(100, 200) << QSize(100, 81);
  }
  void deliversFittedAlignedFrames() {
    QFETCH(QSize, area);
    QFETCH(QSize, frame);
    auto player = makePlayer(area);
    player->show();
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty(), 15000);
    const QImage image = player->picture().frame();
    QCOMPARE(image.size(), frame);
    QCOMPARE(quintptr(image.constBits()) % 32, quintptr(0));
    QCOMPARE(image.bytesPerLine() % 32, 0);
    QVERIFY(hasColour(image.copy(0, image.height() - 4, image.width(), 4)));  // bars down to the last row
    QCOMPARE(VideoPicture::placement(player->picture().displaySize(), player->rect()).size(), frame);
  }

  // H.264 in MPEG-TS (a live HLS channel) names its picture size only once its packets
  // have been read, and the decoder pads its picture (144 lines become 162): the
  // picture is still shown at the stream's own 176x144, not stretched.
  void h264InTsKeepsItsAspect() {
    LiveHls channel;
    auto player = makePlayer(QSize(292, 265));
    player->show();
    // The variant playlist itself: a master playlist would name the size beforehand.
    player->setURL(QString(channel.url()).replace(QStringLiteral("/live.m3u8"), QStringLiteral("/variant.m3u8")));
    QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(player->picture().placed(player->rect()).size(), QSize(176, 144), 5000);
  }

  // Many frames pass through at most three buffers, none copied on the way.
  void swapsPreallocatedBuffers() {
    auto player = makePlayer(QSize(292, 265));
    player->show();
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QSet<const uchar*> buffers;
    quint64 seen = 0;
    QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty(), 15000);
    const quint64 first = player->framesShown();
    QElapsedTimer clock;
    clock.start();
    while (player->framesShown() < first + 40 && clock.elapsed() < 15000) {
      QTest::qWait(5);
      if (player->framesShown() != seen) {
        seen = player->framesShown();
        buffers.insert(player->picture().frame().constBits());
      }
    }
    QVERIFY2(player->framesShown() >= first + 40, "too few frames");
    QVERIFY2(buffers.size() <= 3, qPrintable(QString::number(buffers.size())));
  }

  // Hidden, the player gets no frames; shown again, they come back.
  void noFramesWhileHidden() {
    auto player = makePlayer(QSize(292, 265));
    player->show();
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY_WITH_TIMEOUT(player->framesShown() > 5, 15000);
    player->hide();
    QTest::qWait(100);  // a frame already on its way may still land
    const quint64 hidden = player->framesShown();
    QTest::qWait(1000);
    QCOMPARE(player->framesShown(), hidden);
    player->show();
    QTRY_VERIFY_WITH_TIMEOUT(player->framesShown() > hidden + 5, 10000);
  }

  // Full screen asks for the screen's size and gets the picture again from libVLC;
  // stopping clears it there too.
  void fullScreenFitsTheScreenAndClears() {
    auto player = makePlayer(QSize(88, 72));
    player->show();
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty(), 15000);
    QCOMPARE(player->picture().frame().size(), QSize(88, 72));
    player->setFullScreen(true);
    QWidget* full = player->fullScreenWindow();
    QVERIFY(full);
    QTRY_COMPARE(player->videoTargetSize(), full->screen()->size());
    // The screen is larger than the stream: the stream's own size comes back.
    QTRY_COMPARE_WITH_TIMEOUT(player->picture().frame().size(), QSize(176, 144), 10000);
    QVERIFY(hasColour(full->grab().toImage()));
    player->setURL(QString());
    QVERIFY(player->picture().isEmpty());
    QVERIFY(!hasColour(full->grab().toImage()));
    player->setFullScreen(false);
    QTRY_COMPARE(player->videoTargetSize(), QSize(88, 72));
  }
};

QTEST_MAIN(VideoOutputTest)
#include "test_video_output.moc"
