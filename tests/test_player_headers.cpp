// The HTTP headers the player sends, with real libVLC against the local stream server:
// every request names Kvelora, side connection included; a stream with a user agent
// and referrer of its own plays from a server that refuses anything else, directly,
// through a playlist, over HLS and after a reconnection; no value can add a header or
// another option; and a locator set alone finds its headers through the lookup.
#include <QtTest>

#include <atomic>
#include <memory>

#include "platform/Cp1251.h"
#include "platform/Services.h"
#include "platform/Version.h"
#include "player/StreamHeaders.h"
#include "player/VlcPlayer.h"
#include "stations/DirectoryCache.h"
#include "stations/Favourites.h"
#include "support/PlayerProbes.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "windows/stations/StationsWindow.h"

namespace {

const QByteArray kAgent = "Mozilla/5.0 (SMART-TV; Linux; Tizen 6.0) AppleWebKit/537.36 (KHTML, like Gecko)";
const QByteArray kReferrer = "https://tv.example/watch/";
const StreamHeaders kHeaders{QString::fromLatin1(kAgent), QString::fromLatin1(kReferrer)};
const QString kPlaying = QStringLiteral("Відтворення");

// What the server saw for each request under one path prefix, as "path UA | referrer".
QStringList seen(const StreamServer& server, const QString& prefix) {
  QStringList lines;
  const QStringList paths = server.requests();
  const QByteArrayList agents = server.userAgents();
  const QByteArrayList referrers = server.referrers();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    if (paths[i].startsWith(prefix))
      lines.append(paths[i] + QLatin1Char(' ') + QString::fromLatin1(agents.value(i)) + QStringLiteral(" | ") +
                   QString::fromLatin1(referrers.value(i)));
  }
  return lines;
}

}  // namespace

class PlayerHeadersTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  SilentPlayer silent_;

  std::unique_ptr<VlcPlayer> makePlayer(int watchdogMs = 8000) {
    PlayerOptions options = silent_.options();
    options.watchdogMs = watchdogMs;
    options.reconnect.firstPauseMs = 200;
    return std::make_unique<VlcPlayer>(nullptr, options);
  }

 private Q_SLOTS:
  void init() {
    server_ = std::make_unique<StreamServer>();
    server_->setRequiredHeaders(kAgent, kReferrer);
  }
  void cleanup() { server_.reset(); }

  void programAgentNamesKveloraAndLibvlc() {
    const QByteArray agent = useragent::http();
    QVERIFY2(agent.startsWith("Kvelora/" + version::fullText().toLatin1() + " LibVLC/3."), agent.constData());
    QCOMPARE(useragent::applicationName(), "Kvelora " + version::shortText().toLatin1());
  }

  // A stream without headers of its own, and the title probe beside it (a Windows-1251
  // title that libVLC drops), send the program's agent and no referrer.
  void everyRequestNamesKvelora() {
    server_->setIcyTitle(cp1251::encode(QStringLiteral("Пісня")));
    auto player = makePlayer();
    player->setURL(server_->url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), kPlaying + QStringLiteral(": Пісня"), 8000);
    const QStringList requests = seen(*server_, QStringLiteral("/radio.mp3"));
    QVERIFY2(requests.size() == 1, qPrintable(requests.join(u'\n')));  // the reader's one, titles included
    for (const QString& request : requests)
      QCOMPARE(request, QStringLiteral("/radio.mp3 ") + QString::fromLatin1(useragent::http()) + QStringLiteral(" | "));
  }

  // The guarded server refuses a request without the stream's agent and referrer, so a
  // stream plays only when every request it leads to carries them.
  void playsWhereTheServerWantsItsHeaders_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("MP3 stream") << "/guarded/tone.mp3" << QStringList{QStringLiteral("/guarded/tone.mp3")};
    QTest::newRow("M3U playlist followed")
        << "/guarded/tone.m3u" << QStringList{QStringLiteral("/guarded/tone.m3u"), QStringLiteral("/guarded/tone.mp3")};
    QTest::newRow("HLS playlist and segments")
        << "/guarded/live.m3u8"
        << QStringList{QStringLiteral("/guarded/live.m3u8"), QStringLiteral("/guarded/seg-0.ts")};
  }
  void playsWhereTheServerWantsItsHeaders() {
    QFETCH(QString, path);
    QFETCH(QStringList, paths);
    auto player = makePlayer();
    player->setStream(server_->url(path), kHeaders);
    QCOMPARE(player->URL(), server_->url(path));  // the locator alone
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), kPlaying, 10000);
    const QString suffix = QLatin1Char(' ') + kHeaders.userAgent + QStringLiteral(" | ") + kHeaders.referrer;
    const QStringList requests = seen(*server_, QStringLiteral("/guarded/"));
    for (const QString& expected : paths)
      QVERIFY2(requests.contains(expected + suffix), qPrintable(requests.join(u'\n')));
    for (const QString& request : requests) QVERIFY2(request.endsWith(suffix), qPrintable(request));
  }

  // The same streams without the headers: the server's refusal shows as a failure.
  void failsWithoutThem_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<StreamHeaders>("headers");
    QTest::newRow("MP3, no headers") << "/guarded/tone.mp3" << StreamHeaders();
    QTest::newRow("MP3, agent only") << "/guarded/tone.mp3" << StreamHeaders{kHeaders.userAgent, QString()};
    QTest::newRow("MP3, referrer only") << "/guarded/tone.mp3" << StreamHeaders{QString(), kHeaders.referrer};
    QTest::newRow("HLS, no headers") << "/guarded/live.m3u8" << StreamHeaders();
  }
  void failsWithoutThem() {
    QFETCH(QString, path);
    QFETCH(StreamHeaders, headers);
    auto player = makePlayer();
    player->setStream(server_->url(path), headers);
    QTRY_COMPARE_WITH_TIMEOUT(player->state().state, PlayerState::Failed, 10000);
  }

  // A stream cut off by its server is opened again with the same headers; play after
  // stop keeps them too.
  void keepsThemAcrossReconnectAndPlay() {
    auto player = makePlayer();
    StatusLog log(*player);
    player->setStream(server_->url(QStringLiteral("/guarded/tone.mp3")), kHeaders);
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 8000);
    server_->cutStreams();
    QTRY_VERIFY_WITH_TIMEOUT(log.texts.contains(QStringLiteral("Перепідключення... (спроба 1)")), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 8000);
    player->stop();
    QTRY_COMPARE(log.last(), QStringLiteral("Зупинено"));
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 8000);
    QCOMPARE(seen(*server_, QStringLiteral("/guarded/")).size(), 3);
    QVERIFY(!log.texts.join(u'\n').contains(QStringLiteral("Помилка")));
  }

  // Values a playlist could carry. Each header goes to libVLC as one whole option, so a
  // ':' inside a value stays inside it; a value with a line break or control character,
  // outside printable ASCII or too long is not sent at all: the stream goes out with
  // the program's agent and no referrer instead.
  void hostileValuesStayOneHeader_data() {
    QTest::addColumn<QString>("userAgent");
    QTest::addColumn<QString>("referrer");
    QTest::addColumn<QByteArray>("sentAgent");  // "(program)": the program's
    QTest::addColumn<QByteArray>("sentReferrer");
    QTest::newRow("option smuggled in a comment")
        << "Agent/1 (:http-referrer=http://evil.example/ :sout=#file{dst=/tmp/x})" << QString()
        << QByteArray("Agent/1 (:http-referrer=http://evil.example/ :sout=#file{dst=/tmp/x})") << QByteArray();
    QTest::newRow("option smuggled after a colon")
        << "Agent :http-referrer=http://evil.example/ :sout=#file{dst=/tmp/x}" << QString()
        << QByteArray("Agent :http-referrer=http://evil.example/ :sout=#file{dst=/tmp/x}") << QByteArray();
    QTest::newRow("option smuggled in the referrer")
        << QString() << "https://r.example/ :http-user-agent=Evil/1" << QByteArray("(program)")
        << QByteArray("https://r.example/ :http-user-agent=Evil/1");
    QTest::newRow("option smuggled after a line break")
        << "Agent\n:http-referrer=http://evil.example/" << QString() << QByteArray("(program)") << QByteArray();
    QTest::newRow("header smuggled after CR LF")
        << "Agent\r\nX-Evil: 1"
        << "http://r.example/\r\nX-Evil: 1" << QByteArray("(program)") << QByteArray();
    QTest::newRow("NUL") << QStringLiteral("Agent") + QChar(0) + QStringLiteral("X") << QString()
                         << QByteArray("(program)") << QByteArray();
    QTest::newRow("Unicode line separator")
        << QStringLiteral("Agent\u2028X") << QString() << QByteArray("(program)") << QByteArray();
    QTest::newRow("not ASCII") << QStringLiteral("Агент/1.0") << QStringLiteral("https://тб.example/")
                               << QByteArray("(program)") << QByteArray();
    QTest::newRow("too long") << QString(StreamHeaders::kMaxChars + 1, QLatin1Char('a'))
                              << QStringLiteral("https://r.example/") << QByteArray("(program)")
                              << QByteArray("https://r.example/");
    QTest::newRow("longest allowed") << QString(StreamHeaders::kMaxChars, QLatin1Char('a')) << QString()
                                     << QByteArray(StreamHeaders::kMaxChars, 'a') << QByteArray();
  }
  void hostileValuesStayOneHeader() {
    QFETCH(QString, userAgent);
    QFETCH(QString, referrer);
    QFETCH(QByteArray, sentAgent);
    QFETCH(QByteArray, sentReferrer);
    const QList<QByteArray> options = StreamHeaders{userAgent, referrer}.mediaOptions();
    for (const QByteArray& option : options) {
      QVERIFY(option.startsWith(":http-user-agent=") || option.startsWith(":http-referrer="));
      for (const char c : option) QVERIFY(c >= 0x20 && c <= 0x7e);
    }
    auto player = makePlayer();
    player->setStream(server_->url(QStringLiteral("/tone.mp3")), StreamHeaders{userAgent, referrer});
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), kPlaying, 8000);
    QCOMPARE(server_->requests(), QStringList{QStringLiteral("/tone.mp3")});
    QCOMPARE(server_->userAgents().first(), sentAgent == "(program)" ? useragent::http() : sentAgent);
    QCOMPARE(server_->referrers().first(), sentReferrer);
  }

  // A locator set alone gets the headers the lookup knows, looked up on the engine's
  // thread; one the lookup does not know plays without any.
  void looksUpALocatorSetAlone() {
    auto player = makePlayer();
    const QString guardedUrl = server_->url(QStringLiteral("/guarded/tone.mp3"));
    std::atomic<Qt::HANDLE> lookupThread = nullptr;
    player->setHeaderLookup([guardedUrl, &lookupThread](const QString& locator) {
      lookupThread = QThread::currentThreadId();
      return locator == guardedUrl ? kHeaders : StreamHeaders();
    });
    player->setURL(guardedUrl);
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), kPlaying, 8000);
    QVERIFY(lookupThread.load() && lookupThread.load() != QThread::currentThreadId());
    player->setURL(server_->url(QStringLiteral("/guarded/tone.m3u")));
    QTRY_COMPARE_WITH_TIMEOUT(player->state().state, PlayerState::Failed, 8000);
  }

  // The settings keep only the start-up channel's locator. The program's player (as
  // the app makes it) finds its headers at the next start among the favourites or in
  // the TV directory's cache, whichever the earlier run left.
  void startupChannelFindsItsHeaders_data() {
    QTest::addColumn<QString>("keptIn");
    QTest::addColumn<bool>("plays");
    QTest::newRow("favourites") << "favourites" << true;
    QTest::newRow("TV directory cache") << "tv cache" << true;
    QTest::newRow("favourite without headers, TV cache with") << "both" << true;
    QTest::newRow("nowhere") << "nowhere" << false;
  }
  void startupChannelFindsItsHeaders() {
    QFETCH(QString, keptIn);
    QFETCH(bool, plays);
    QTemporaryDir home;
    const QString locator = server_->url(QStringLiteral("/guarded/tone.mp3"));
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("KVELORA_VLC_ARGS", silentVlcArguments(silent_.wavPath(QStringLiteral("startup.wav"))).join(u' ').toUtf8());
    services().settingsFolder = home.path() + QLatin1Char('/');
    // The earlier run.
    {
      stations::Favourites favourites(services().settingsFolder + StationsWindow::kFavouritesFile);
      if (keptIn == QLatin1String("favourites"))
        favourites.add({QStringLiteral("Канал"), locator, QString(), kHeaders.userAgent, kHeaders.referrer});
      if (keptIn == QLatin1String("both")) favourites.add({QStringLiteral("Канал"), locator, QString()});
      QVERIFY(favourites.saved());
      Station station;
      station.name = QStringLiteral("Канал");
      station.url = locator;
      if (keptIn == QLatin1String("tv cache") || keptIn == QLatin1String("both")) {
        station.userAgent = kHeaders.userAgent;
        station.referrer = kHeaders.referrer;
      }
      QVERIFY(stations::cache::saveStations(stations::cache::tvPath(), {station}, QDateTime::currentDateTimeUtc()));
    }
    // The next start.
    std::unique_ptr<MediaPlayer> player(services().makePlayer(nullptr));
    player->setURL(locator);
    QTRY_VERIFY_WITH_TIMEOUT(
        player->state().state == PlayerState::Playing || player->state().state == PlayerState::Failed, 10000);
    QCOMPARE(player->state().state == PlayerState::Playing, plays);
    QCOMPARE(player->URL(), locator);
    player.reset();
    resetServices();
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("KVELORA_VLC_ARGS");
  }
};

QTEST_MAIN(PlayerHeadersTest)
#include "test_player_headers.moc"
