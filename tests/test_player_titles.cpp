// The now-playing title in the player's status, with real libVLC against the local
// stream server: UTF-8 titles as libVLC reads them, Windows-1251 titles that libVLC
// drops and the side connection reads, no title, title changes, and servers without
// ICY metadata. Also the title keeping and the side connection on their own, and the
// parsing of a block.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "platform/Cp1251.h"
#include "player/IcyTitleProbe.h"
#include "player/TitleRefresh.h"
#include "player/VlcPlayer.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

namespace {

const QString kTitle = QStringLiteral("Радіо Ретро — Пісня");
const QString kOtherTitle = QStringLiteral("Океан Ельзи — Без бою");

QByteArray utf8(const QString& text) { return text.toUtf8(); }
QByteArray cp(const QString& text) { return cp1251::encode(text); }
QString playing(const QString& title) {
  return title.isEmpty() ? QStringLiteral("Відтворення") : QStringLiteral("Відтворення: ") + title;
}

// Requests for one path, whoever made them.
int requestsFor(const StreamServer& server, const QString& path) { return int(server.requests().count(path)); }

}  // namespace

class PlayerTitlesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  SilentPlayer silent_;

  std::unique_ptr<VlcPlayer> makePlayer(int titleRefreshMs = PlayerOptions().titleRefreshMs) {
    PlayerOptions options = silent_.options();
    options.titleRefreshMs = titleRefreshMs;
    return std::make_unique<VlcPlayer>(nullptr, options);
  }

 private Q_SLOTS:
  void init() { server_ = std::make_unique<StreamServer>(); }
  void cleanup() { server_.reset(); }

  // libVLC itself connects twice to an ICY server: its HTTP access hands an ICY answer
  // over to its older one. A dropped title costs one more, short, connection; a
  // title libVLC reads, or none, costs nothing more.
  void showsTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("connections");
    QTest::newRow("UTF-8") << "/radio.mp3" << utf8(kTitle) << playing(kTitle) << 2;
    QTest::newRow("Windows-1251") << "/radio.mp3" << cp(kTitle) << playing(kTitle) << 3;
    QTest::newRow("Windows-1251, ICY status line") << "/shoutcast.mp3" << cp(kTitle) << playing(kTitle) << 3;
    QTest::newRow("Windows-1251 with an apostrophe")
        << "/radio.mp3" << cp(QStringLiteral("Брати Гадюкіни — Наркомани на городі 'live'"))
        << playing(QStringLiteral("Брати Гадюкіни — Наркомани на городі 'live'")) << 3;
    QTest::newRow("no title") << "/radio.mp3" << QByteArray() << playing(QString()) << 2;
    QTest::newRow("server without ICY") << "/tone.mp3" << cp(kTitle) << playing(QString()) << 1;
  }
  void showsTitle() {
    QFETCH(QString, path);
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QFETCH(int, connections);
    server_->setIcyTitle(raw);
    auto player = makePlayer();
    player->setURL(server_->url(path));
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), text, 8000);
    // Several metadata blocks later (one every 1.4 s) the text and the cost stay.
    QTest::qWait(4500);
    QCOMPARE(player->status(), text);
    QCOMPARE(requestsFor(*server_, path), connections);
    player->stop();
    QTRY_COMPARE(server_->openConnections(), 0);
  }

  void followsTitleChanges_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("Windows-1251 to Windows-1251") << cp(kTitle) << cp(kOtherTitle);
    QTest::newRow("UTF-8 to Windows-1251") << utf8(kTitle) << cp(kOtherTitle);
    QTest::newRow("Windows-1251 to UTF-8") << cp(kTitle) << utf8(kOtherTitle);
  }
  void followsTitleChanges() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    server_->setIcyTitle(first);
    auto player = makePlayer(2000);
    player->setURL(server_->url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), playing(kTitle), 8000);
    server_->setIcyTitle(second);
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), playing(kOtherTitle), 8000);
  }

  // The title keeping alone: a dropped title is probed at once, a repeat only after the
  // refresh interval, and a readable title is taken as it is, with no probe.
  void titleRefreshProbesDroppedTitles() {
    server_->setIcyTitle(cp(kTitle));
    const QString path = QStringLiteral("/radio.mp3");
    const QUrl locator(server_->url(path));
    TitleRefresh titles(800, "Kvelora test");
    QSignalSpy changed(&titles, &TitleRefresh::titleChanged);
    auto last = [&] { return changed.isEmpty() ? QStringLiteral("(none)") : changed.last().first().toString(); };

    titles.reported(nullptr, false, locator);  // the input has not started: no title yet
    QCOMPARE(last(), QString());
    titles.reported(nullptr, true, locator);  // dropped: the side connection reads it
    QTRY_COMPARE_WITH_TIMEOUT(last(), kTitle, 5000);
    QCOMPARE(requestsFor(*server_, path), 1);

    titles.reported(nullptr, true, locator);  // the same dropped title with the next block
    QTest::qWait(300);
    QCOMPARE(requestsFor(*server_, path), 1);
    server_->setIcyTitle(cp(kOtherTitle));
    QTest::qWait(600);
    titles.reported(nullptr, true, locator);  // past the interval: read again
    QTRY_COMPARE_WITH_TIMEOUT(last(), kOtherTitle, 5000);
    QCOMPARE(requestsFor(*server_, path), 2);

    const int before = int(changed.size());
    titles.reported("Readable", true, locator);
    QCOMPARE(changed.size(), before + 1);
    QCOMPARE(last(), QStringLiteral("Readable"));
    QTest::qWait(300);
    QCOMPARE(requestsFor(*server_, path), 2);
  }

  // The side connection alone: what it reads from each kind of server, and that it
  // never leaves a connection open.
  void probeReadsTitle_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("title");
    const QByteArray title = cp(kTitle);
    QTest::newRow("Windows-1251") << "/radio.mp3" << title << title;
    QTest::newRow("ICY status line") << "/shoutcast.mp3" << title << title;
    QTest::newRow("redirect") << "/moved.mp3" << title << title;
    QTest::newRow("query kept") << "/radio.mp3?id=7" << title << title;
    QTest::newRow("no title") << "/radio.mp3" << QByteArray() << QByteArray();
    QTest::newRow("no ICY metadata") << "/tone.mp3" << title << QByteArray();
    QTest::newRow("not found") << "/missing.mp3" << title << QByteArray();
    QTest::newRow("no answer: time limit") << "/silent" << title << QByteArray();
    QTest::newRow("refused") << "refused" << title << QByteArray();
  }
  void probeReadsTitle() {
    QFETCH(QString, url);
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, title);
    server_->setIcyTitle(raw);
    IcyTitleProbe probe;
    QSignalSpy finished(&probe, &IcyTitleProbe::finished);
    const QUrl address(url == QLatin1String("refused") ? StreamServer::refusedUrl() : server_->url(url));
    QVERIFY(probe.start(address, "Kvelora test"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, IcyTitleProbe::kTimeoutMs + 2000);
    QCOMPARE(finished.first().first().toByteArray(), title);
    QVERIFY(!probe.running());
    QTRY_COMPARE(server_->openConnections(), 0);
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);
  }

  void probeTakesOnlyHttp_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("https") << "https://127.0.0.1/radio.mp3";
    QTest::newRow("mms") << "mms://127.0.0.1/radio";
    QTest::newRow("file") << "file:///tmp/radio.mp3";
    QTest::newRow("no host") << "http:///radio.mp3";
  }
  void probeTakesOnlyHttp() {
    QFETCH(QString, url);
    IcyTitleProbe probe;
    QSignalSpy finished(&probe, &IcyTitleProbe::finished);
    QVERIFY(!probe.start(QUrl(url), "Kvelora test"));
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);
  }

  void cancelledProbeStaysSilent() {
    IcyTitleProbe probe;
    QSignalSpy finished(&probe, &IcyTitleProbe::finished);
    QVERIFY(probe.start(QUrl(server_->url(QStringLiteral("/silent"))), "Kvelora test"));
    QTRY_COMPARE(server_->openConnections(), 1);
    probe.cancel();
    QTRY_COMPARE(server_->openConnections(), 0);
    QTest::qWait(IcyTitleProbe::kTimeoutMs + 500);
    QCOMPARE(finished.count(), 0);
  }

  void parsesMetadataBlock_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("plain") << QByteArray("StreamTitle='Artist - Song';") << QByteArray("Artist - Song");
    QTest::newRow("padded with NULs") << QByteArray("StreamTitle='A - B';\0\0\0\0\0\0", 27) << QByteArray("A - B");
    QTest::newRow("apostrophes inside") << QByteArray("StreamTitle='Rock'n'Roll - It's';StreamUrl='';")
                                        << QByteArray("Rock'n'Roll - It's");
    QTest::newRow("after StreamUrl") << QByteArray("StreamUrl='http://x/';StreamTitle='Song';") << QByteArray("Song");
    QTest::newRow("double quotes") << QByteArray("StreamTitle=\"Song\";") << QByteArray("Song");
    QTest::newRow("unquoted") << QByteArray("StreamTitle=Song;StreamUrl=x;") << QByteArray("Song");
    QTest::newRow("no closing quote") << QByteArray("StreamTitle='Song") << QByteArray("Song");
    QTest::newRow("any letter case") << QByteArray("streamtitle='Song';") << QByteArray("Song");
    QTest::newRow("empty title") << QByteArray("StreamTitle='';") << QByteArray();
    QTest::newRow("no title") << QByteArray("StreamUrl='http://x/';") << QByteArray();
    QTest::newRow("Windows-1251 bytes") << QByteArray("StreamTitle='\xD0\xE0\xE4\xB3\xEE';")
                                        << QByteArray("\xD0\xE0\xE4\xB3\xEE");
  }
  void parsesMetadataBlock() {
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, title);
    QCOMPARE(IcyTitleProbe::streamTitle(block), title);
  }
};

QTEST_MAIN(PlayerTitlesTest)
#include "test_player_titles.moc"
