// The libVLC player against the local stream server: real streams, real decoding,
// sound proved through libVLC's file audio output and pictures through the widget.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/StallProbe.h"
#include "player/VlcPlayer.h"
#include "support/PlayerProbes.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/WavTone.h"

namespace {

// Status texts the player must report word for word; the tests compare them exactly against the
// steps that StatusLog records.
const QString kConnecting = QStringLiteral("З'єднання...");
const QString kPlaying = QStringLiteral("Відтворення");
const QString kStopped = QStringLiteral("Зупинено");

// Reports whether any sampled pixel inside the area is lighter than near-black (grey level above
// 40). It samples every fourth column and row, and the area's right and bottom edges are included,
// so a fully black region returns false.
bool hasColour(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); y += 4)
    for (int x = area.left(); x <= area.right(); x += 4)
      if (qGray(image.pixel(x, y)) > 40) return true;
  return false;
}

}  // namespace

// One StreamServer serves every test in the class, while each test builds its own VlcPlayer
// through makePlayer. The server's request and connection counters are therefore shared, which is
// why tests clear them before counting.
class PlayerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  // Supplies the player options, including the WAV file that audio goes to when a path is given.
  SilentPlayer silent_;

  // Each player is built without a parent and is owned by the returned pointer. Its destruction at
  // the end of a test's scope is what closes its stream and finishes any WAV file.
  std::unique_ptr<VlcPlayer> makePlayer(const QString& wav = QString(), int watchdogMs = 10000) {
    PlayerOptions options = silent_.options(wav);
    options.watchdogMs = watchdogMs;
    auto player = std::make_unique<VlcPlayer>(nullptr, options);
    // This is the same 292 by 265 area that the placesPicture rows use, so the picture placement
    // checked in playsStreams matches those hand-worked numbers.
    player->resize(292, 265);
    return player;
  }

 private Q_SLOTS:
  // The server is started once, before any data function or test runs. A port of 0 would mean it
  // is not listening, and every later URL would be useless.
  void initTestCase() {
    server_ = std::make_unique<StreamServer>();
    QVERIFY(server_->port() != 0);
  }

  void cleanupTestCase() { server_.reset(); }

  void playsStreams_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QStringList>("requested");
    // The requested column lists every path the server must have seen. For playlist rows this
    // includes the entries the playlist points to, so each level of nesting shows up as one more
    // request.
    QTest::newRow("live MP3") << QStringLiteral("/tone.mp3") << 1000.0 << false
                              << QStringList{QStringLiteral("/tone.mp3")};
    QTest::newRow("live ASF, WMV and WMA")
        << QStringLiteral("/bars.asf") << 440.0 << true << QStringList{QStringLiteral("/bars.asf")};
    QTest::newRow("ASX playlist") << QStringLiteral("/list.asx") << 1000.0 << false
                                  << QStringList{QStringLiteral("/list.asx"), QStringLiteral("/tone.mp3")};
    QTest::newRow("M3U playlist") << QStringLiteral("/list.m3u") << 440.0 << true
                                  << QStringList{QStringLiteral("/list.m3u"), QStringLiteral("/bars.asf")};
    QTest::newRow("playlist generator") << QStringLiteral("/play?id=7") << 1000.0 << false
                                        << QStringList{QStringLiteral("/play?id=7"), QStringLiteral("/tone.mp3")};
    QTest::newRow("M3U naming an ASX") << "/nested.m3u" << 1000.0 << false
                                       << QStringList{QStringLiteral("/nested.m3u"), QStringLiteral("/list.asx"),
                                                      QStringLiteral("/tone.mp3")};
  }
  void playsStreams() {
    QFETCH(QString, path);
    QFETCH(double, frequency);
    QFETCH(bool, video);
    QFETCH(QStringList, requested);
    server_->clearRequests();
    // Each row writes its own WAV file, named from the data tag with spaces turned into
    // underscores: "live MP3" becomes "live_MP3.wav". This keeps rows from overwriting each
    // other's audio.
    const QString wav = silent_.wavPath(QStringLiteral("%1.wav")
                                            .arg(QString::fromUtf8(QTest::currentDataTag()))
                                            .replace(QLatin1Char(' '), QLatin1Char('_')));
    {
      auto player = makePlayer(wav);
      StatusLog log(*player);
      player->show();
      player->setURL(server_->url(path));
      QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 8000);
      // Keeps the stream playing long enough for the tone check below to find more than 1.5
      // seconds of sound.
      QTest::qWait(2500);
      QCOMPARE(log.steps().first(), kConnecting);
      for (const QString& request : requested) QVERIFY2(server_->requests().contains(request), qPrintable(request));
      if (video) {
        // Only video rows ever produce a picture; audio-only rows must leave it empty.
        QTRY_VERIFY(!player->picture().isEmpty());
        QCOMPARE(player->picture().displaySize(), QSize(176, 144));
        const QImage shot = player->grab().toImage();
        // A 176 by 144 picture in 292 by 265 is centred at (58, 60). The strip checked beside it
        // is 57 pixels wide, so it stops just short of the picture's edge.
        const QRect placed = VideoPicture::placement(QSize(176, 144), player->rect());
        QVERIFY(hasColour(shot, placed));
        QVERIFY(!hasColour(shot, QRect(0, 0, placed.left() - 1, shot.height())));  // black beside the picture
      } else {
        QVERIFY(player->picture().isEmpty());
      }
    }  // the audio file is complete once the player is gone
    // The WAV file is read only after the scope above has destroyed the player. At least 1.5
    // seconds must carry the expected frequency, and that frequency must make up more than 60
    // percent of the sound.
    const WavTone tone = WavTone::measure(wav, frequency);
    QVERIFY2(tone.seconds > 1.5, qPrintable(QString::number(tone.seconds)));
    QVERIFY2(tone.share > 0.6, qPrintable(QString::number(tone.share)));
  }

  void reportsStatus_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("steps");
    const QString server = QStringLiteral("http://127.0.0.1:%1").arg(server_ ? server_->port() : 0);
    // Each row lists the complete status sequence. Any extra step, repeated or late, fails the
    // exact comparison in reportsStatus.
    QTest::newRow("good") << QStringLiteral("/tone.mp3")
                          << QStringList{kConnecting, QStringLiteral("Буферизація"), kPlaying};
    QTest::newRow("404") << QStringLiteral("/nothing-here.mp3")
                         << QStringList{kConnecting, QStringLiteral("Помилка: потік не знайдено")};
    QTest::newRow("refused") << StreamServer::refusedUrl()
                             << QStringList{kConnecting, QStringLiteral("Помилка: сервер відхилив з'єднання")};
    QTest::newRow("silent server") << QStringLiteral("/silent")
                                   << QStringList{kConnecting, QStringLiteral("Помилка: сервер не відповідає")};
    // A stream that played comes back by itself.
    QTest::newRow("dropped mid-stream") << "/dies.mp3"
                                        << QStringList{kConnecting,
                                                       QStringLiteral("Буферизація"),
                                                       kPlaying,
                                                       QStringLiteral("Перепідключення... (спроба 1)"),
                                                       QStringLiteral("Буферизація"),
                                                       kPlaying};
    QTest::newRow("stalled mid-stream") << "/stalls.mp3"
                                        << QStringList{kConnecting,
                                                       QStringLiteral("Буферизація"),
                                                       kPlaying,
                                                       QStringLiteral("Перепідключення... (спроба 1)"),
                                                       QStringLiteral("Буферизація"),
                                                       kPlaying};
    QTest::newRow("playlist naming itself")
        << QStringLiteral("/self.asx")
        << QStringList{kConnecting, QStringLiteral("Помилка: список відтворення посилається сам на себе")};
  }
  void reportsStatus() {
    QFETCH(QString, url);
    QFETCH(QStringList, steps);
    // A watchdogMs of 1500 replaces the default 10000. The silent-server and stalled rows must
    // reach their error or reconnect steps inside the 10000 ms wait below.
    auto player = makePlayer(QString(), 1500);
    StatusLog log(*player);
    // Paths starting with a slash are resolved against the local server; the refused row already
    // carries a full URL.
    player->setURL(url.startsWith(QLatin1Char('/')) ? server_->url(url) : url);
    // The test first waits until the log's leading steps equal the expected list. It then pauses
    // 300 ms and demands exact equality, which proves nothing more was reported afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(log.steps().size() >= steps.size() ? log.steps().mid(0, steps.size()) : log.steps(),
                              steps, 10000);
    QTest::qWait(300);
    QCOMPARE(log.steps(), steps);
  }

  void stopsAndKeepsLocator() {
    auto player = makePlayer();
    StatusLog log(*player);
    const QString url = server_->url(QStringLiteral("/tone.mp3"));
    player->setURL(url);
    // URL must read back as set before any status arrives, and it must still read back the same
    // after stop.
    QCOMPARE(player->URL(), url);  // at once, before anything happened
    QTRY_COMPARE(log.last(), kPlaying);
    player->stop();
    QTRY_COMPARE(log.last(), kStopped);
    QCOMPARE(player->URL(), url);
    // Stop must close the server connection. The play that follows must reopen the same path, and
    // with the request list cleared it must be the only request.
    QTRY_COMPARE(server_->openConnections(), 0);
    server_->clearRequests();
    player->play();
    QTRY_COMPARE(log.last(), kPlaying);
    QCOMPARE(server_->requests(), QStringList{QStringLiteral("/tone.mp3")});
  }

  void replacesAndEmptiesLocator() {
    auto player = makePlayer();
    StatusLog log(*player);
    server_->clearRequests();
    player->setURL(server_->url(QStringLiteral("/tone.mp3")));
    QTRY_COMPARE(log.last(), kPlaying);
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QCOMPARE(player->URL(), server_->url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY(!player->picture().isEmpty());
    // Replacing the URL drops the first stream, leaving just the new connection open.
    QTRY_COMPARE(server_->openConnections(), 1);  // the first stream was dropped
    QCOMPARE(server_->requests(), (QStringList{QStringLiteral("/tone.mp3"), QStringLiteral("/bars.asf")}));

    player->setURL(QString());
    QCOMPARE(player->URL(), QString());
    QTRY_COMPARE(log.last(), kStopped);
    QTRY_COMPARE(server_->openConnections(), 0);
    QVERIFY(player->picture().isEmpty());
    // After the URL is emptied, waiting 300 ms and finding still only two requests shows that
    // nothing reconnects on its own.
    QTest::qWait(300);
    QCOMPARE(server_->requests().size(), 2);
  }

  void pausesAndResumes() {
    auto player = makePlayer();
    StatusLog log(*player);
    player->setURL(server_->url(QStringLiteral("/tone.mp3")));
    QTRY_COMPARE(log.last(), kPlaying);
    player->pause();
    QTRY_COMPARE(log.last(), QStringLiteral("Пауза"));
    player->play();
    QTRY_COMPARE(log.last(), kPlaying);
  }

  void showsNowPlayingTitle() {
    // The title is stored as UTF-8 bytes before the player connects. The status then appends it
    // after a colon.
    server_->setIcyTitle(QStringLiteral("Гурт — Пісня").toUtf8());
    auto player = makePlayer();
    StatusLog log(*player);
    player->setURL(server_->url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), QStringLiteral("Відтворення: Гурт — Пісня"), 8000);
  }

  void keepsGuiThreadResponsive() {
    auto player = makePlayer();
    StatusLog log(*player);
    {
      // The probe records the longest time the GUI thread went without running while the player
      // connects to a server that never answers and is then stopped. That time must stay under
      // kMostStallMs.
      StallProbe stalls(StallProbe::When::always);
      player->setURL(server_->url(QStringLiteral("/silent")));
      QTest::qWait(1000);
      player->stop();
      QTRY_COMPARE(log.last(), kStopped);
      QVERIFY2(stalls.longestMs() < kMostStallMs, qPrintable(QString::number(stalls.longestMs())));
    }
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY(!player->picture().isEmpty());
    {
      // The second probe covers stopping a playing video stream and then starting an audio stream
      // straight away.
      StallProbe stalls(StallProbe::When::always);
      player->stop();
      QTRY_COMPARE(log.last(), kStopped);
      player->setURL(server_->url(QStringLiteral("/tone.mp3")));
      QTRY_COMPARE(log.last(), kPlaying);
      QVERIFY2(stalls.longestMs() < kMostStallMs, qPrintable(QString::number(stalls.longestMs())));
    }
  }

  void placesPicture_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    // Worked placements. 176 by 144 is centred at ((292-176)/2, (265-144)/2) = (58, 60). 640 by
    // 360 scales to 292 by 164 at top 50. 300 by 600 scales to 132 by 265 at left 80. In the
    // offset area, left is 10 + (200-100)/2 = 60.
    QTest::newRow("smaller: native size, centred")
        << QSize(176, 144) << QRect(0, 0, 292, 265) << QRect(58, 60, 176, 144);
    QTest::newRow("wider: shrunk to the width") << QSize(640, 360) << QRect(0, 0, 292, 265) << QRect(0, 50, 292, 164);
    QTest::newRow("taller: shrunk to the height") << QSize(300, 600) << QRect(0, 0, 292, 265) << QRect(80, 0, 132, 265);
    QTest::newRow("exact fit") << QSize(292, 265) << QRect(0, 0, 292, 265) << QRect(0, 0, 292, 265);
    QTest::newRow("offset area") << QSize(100, 100) << QRect(10, 20, 200, 100) << QRect(60, 20, 100, 100);
    // An empty picture size must give an empty rectangle rather than a zero-sized one placed
    // somewhere.
    QTest::newRow("nothing to show") << QSize() << QRect(0, 0, 292, 265) << QRect();
  }
  void placesPicture() {
    QFETCH(QSize, picture);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    QCOMPARE(VideoPicture::placement(picture, area), placed);
  }

  void displaySizeUsesVisibleSizeAndAspect_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("visible");
    QTest::addColumn<int>("sarNum");
    QTest::addColumn<int>("sarDen");
    QTest::addColumn<QSize>("display");
    // The visible size wins over the padded frame size when it is known. An unknown size with a
    // 0/0 ratio falls back to the whole frame.
    QTest::newRow("padded frame cropped") << QSize(320, 256) << QSize(320, 240) << 1 << 1 << QSize(320, 240);
    QTest::newRow("size unknown: whole frame") << QSize(320, 256) << QSize() << 0 << 0 << QSize(320, 256);
    // 16/15 widens 720 to 720*16/15 = 768. 8/9 keeps the width and grows the height from 288 to
    // 288*9/8 = 324.
    QTest::newRow("wide pixels") << QSize(720, 576) << QSize(720, 576) << 16 << 15 << QSize(768, 576);
    QTest::newRow("tall pixels") << QSize(352, 288) << QSize(352, 288) << 8 << 9 << QSize(352, 324);
  }
  void displaySizeUsesVisibleSizeAndAspect() {
    QFETCH(QSize, frame);
    QFETCH(QSize, visible);
    QFETCH(int, sarNum);
    QFETCH(int, sarDen);
    QFETCH(QSize, display);
    VideoPicture picture;
    QImage image(frame, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The frame is set before the format, so displaySize must combine the two in that order.
    picture.setFrame(image);
    picture.setFormat(visible, sarNum, sarDen);
    QCOMPARE(picture.displaySize(), display);
  }

  void decodesTitles_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("title");
    QTest::newRow("UTF-8") << QStringLiteral("Хіт FM — Пісня").toUtf8() << QStringLiteral("Хіт FM — Пісня");
    QTest::newRow("Windows-1251") << QByteArray("\xD5\xB3\xF2 FM - \xCF\xB3\xF1\xED\xFF")
                                  << QStringLiteral("Хіт FM - Пісня");
    QTest::newRow("ASCII") << QByteArray("Artist - Song") << QStringLiteral("Artist - Song");
    // Text of only spaces must decode to a null QString, not to a blank title.
    QTest::newRow("blank") << QByteArray("  ") << QString();
  }
  void decodesTitles() {
    QFETCH(QByteArray, raw);
    QFETCH(QString, title);
    QCOMPARE(decodeTitle(raw), title);
  }

  void doubleClickReportsButtonShiftAndPosition_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("expected");
    // Expected values are the button code, the modifier code and the x, y position. Left is 1,
    // right 2 and middle 4; Shift gives 1, and Control with Alt together gives 6.
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << QList<int>{1, 0, 40, 50};
    QTest::newRow("right with shift") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << QList<int>{2, 1, 40, 50};
    QTest::newRow("middle with ctrl and alt")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << QList<int>{4, 6, 40, 50};
  }
  void doubleClickReportsButtonShiftAndPosition() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, expected);
    auto player = makePlayer();
    player->show();
    QSignalSpy spy(player.get(), &MediaPlayer::DoubleClick);
    QTest::mouseDClick(player.get(), button, modifiers, QPoint(40, 50));
    QCOMPARE(spy.size(), 1);
    QList<int> got;
    for (const QVariant& value : spy.first()) got.append(value.toInt());
    QCOMPARE(got, expected);
    // The widget must not offer a context menu, so a right-button double-click reaches the signal.
    QCOMPARE(player->contextMenuPolicy(), Qt::NoContextMenu);
  }

  void fullScreenUntilEscape() {
    auto player = makePlayer();
    player->setURL(server_->url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY(!player->picture().isEmpty());
    player->setFullScreen(true);
    QWidget* window = player->fullScreenWindow();
    // Full screen opens a separate frameless window that is already showing the picture, which
    // must have light pixels.
    QVERIFY(window && window->isVisible());
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window->windowState() & Qt::WindowFullScreen);
    QVERIFY(hasColour(window->grab().toImage(), window->rect()));
    // Space must leave full screen open; only Escape hides the window.
    QTest::keyClick(window, Qt::Key_Space);
    QVERIFY(window->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
  }
};

// Creates the application object that the widgets and event loop need, then runs every slot above.
QTEST_MAIN(PlayerTest)
#include "test_player.moc"
