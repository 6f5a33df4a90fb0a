// The station directories against a local directory server: every fault ends in a clear
// message and bounded, clean results, falling back to the last answer kept on disk;
// servers fail over; searches carry the program's name, count clicks and supersede
// each other; logos are capped in size.
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include "platform/NetworkPolicy.h"
#include "platform/Version.h"
#include "stations/DirectoryCache.h"
#include "stations/DirectoryNetwork.h"
#include "stations/KnownHeaders.h"
#include "stations/LogoLoader.h"
#include "stations/RadioBrowser.h"
#include "stations/Sanitize.h"
#include "stations/StationSources.h"
#include "stations/TvPlaylist.h"
#include "support/DirectoryServer.h"
#include "windows/stations/StationMessages.h"

using Fault = DirectoryServer::Fault;
// Registering the fault enum as a metatype lets it be a QTest data column and be read back with
// QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(DirectoryServer::Fault)

namespace {

// This is the longest any spy waits. It is far above the 1000 to 5000 ms timeouts handed to the
// directories, so a directory that gives up still reports that itself before this limit cuts in.
constexpr int kWaitMs = 30000;

// The program's network policy, and the directories the environment names, as the program reads them.
QNetworkAccessManager* programNetwork() {
  // The function-local static is made once, on the first call, and parented to the application.
  // Every fetch in every test then shares one manager built by the program's own network policy.
  static QNetworkAccessManager* const manager = network::makeManager(QCoreApplication::instance());
  return manager;
}
// The configuration is read anew on each call, so a qputenv just before a fetch decides which
// servers the next browser or playlist is built with.
stations::DirectoryConfig directories() { return stations::DirectoryConfig::fromEnvironment(); }

// What the catalogue page says of a result's failure; empty when there is none.
QString errorOf(const DirectoryResult& result) { return directoryFailureText(result.failure, result.httpStatus); }

// Runs one search or playlist load and returns what it delivered.
DirectoryResult fetchOnce(bool radio, int timeoutMs, const QString& text = QString(), bool allCountries = false) {
  // Both fetchers are built on every call, each reading the environment at this moment, though
  // only the one picked by `radio` is asked to do anything.
  RadioBrowser browser(programNetwork(), directories().radioBrowserBases);
  TvPlaylist playlist(programNetwork(), directories().tvPlaylist);
  browser.setTimeout(timeoutMs);
  playlist.setTimeout(timeoutMs);
  QSignalSpy browserSpy(&browser, &RadioBrowser::finished);
  QSignalSpy playlistSpy(&playlist, &TvPlaylist::finished);
  // Only the chosen fetcher's spy is waited on. The other object is idle and only lives until the
  // function returns.
  QSignalSpy& spy = radio ? browserSpy : playlistSpy;
  if (radio)
    browser.search(text, allCountries);
  else
    playlist.load();
  // If nothing arrives in time, a timeout result is built by hand. The caller's comparisons then
  // fail with a readable message, instead of takeFirst being called on an empty spy.
  if (!spy.wait(kWaitMs))
    return DirectoryResult{{}, stations::FetchFailure::timeout, -1, {}, false};  // no result in time
  // The first emission's first argument is unwrapped from its QVariant. Any later emissions are
  // ignored.
  return spy.takeFirst().at(0).value<DirectoryResult>();
}

// Names are kept in the order delivered, so every comparison on this list checks order as well as
// content.
QStringList namesOf(const DirectoryResult& result) {
  QStringList names;
  for (const Station& s : result.stations) names.append(s.name);
  return names;
}

// Every station shown must be clean whatever the directory sent.
void verifyClean(const DirectoryResult& result) {
  // These are the rules that every delivered station must meet, whether the result came fresh or
  // from the cache and whatever fault the server played.
  for (const Station& s : result.stations) {
    // Only schemes the player may open survive. The URL is printed on failure so the offending
    // entry is visible.
    QVERIFY2(stations::isPlayableScheme(QUrl(s.url)), qPrintable(s.url));
    QVERIFY(!s.name.isEmpty());
    QVERIFY(s.name.size() <= stations::kMaxNameChars);
    QVERIFY(s.tags.size() <= stations::kMaxTagsChars);
    for (const QString& text : {s.name, s.tags}) {
      QVERIFY2(!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>')), qPrintable(text));
      for (QChar c : text) {
        const char16_t u = c.unicode();
        // These are the Unicode direction marks (LRM, RLM, the Arabic letter mark), the embedding
        // and override controls U+202A to U+202E, and the isolates U+2066 to U+2069. Any of them
        // could reorder the displayed text.
        const bool direction =
            u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        QVERIFY2(c.category() != QChar::Other_Control && !direction, qPrintable(text));
      }
    }
    // A non-empty logo must begin with "http", a test that lets both http and https through.
    if (!s.logo.isEmpty()) QVERIFY(s.logo.startsWith(QLatin1String("http")));
  }
}

}  // namespace

// The temporary cache home and the one directory server live for the whole run. Per-test state is
// reset in init rather than by rebuilding them.
class StationDirectoriesTest : public QObject {
  Q_OBJECT
  QTemporaryDir cacheHome_;
  DirectoryServer server_;

  // A TV base gets the playlist path appended, and a radio base is used as given. So the "refused"
  // and "unknown host" bases also carry that path for TV.
  void pointAt(bool radio, const QString& where) {
    if (radio)
      qputenv("KVELORA_RADIO_BROWSER", where.toUtf8());
    else
      qputenv("KVELORA_TV_PLAYLIST", (where + QStringLiteral("/iptv/ua.m3u")).toUtf8());
  }

 private Q_SLOTS:
  // XDG_CACHE_HOME is set before any cache path is read, so every cache file lands in the
  // temporary folder and goes with it.
  void initTestCase() {
    QVERIFY(cacheHome_.isValid());
    qputenv("XDG_CACHE_HOME", cacheHome_.path().toUtf8());
  }

  // Each test starts with no saved answers, so the first fetch can never be fromCache. The
  // directory overrides are unset and the shared server drops any fault, delay and request log
  // left by the last test.
  void init() {
    QDir(stations::cache::folder()).removeRecursively();
    qunsetenv("KVELORA_RADIO_BROWSER");
    qunsetenv("KVELORA_TV_PLAYLIST");
    server_.setFault(Fault::none);
    server_.setAnswerDelay(0);
    server_.clearRequests();
  }

  // Each fault: a clear message, no crash, bounded and clean results; where the fault
  // is an error and an earlier answer is on disk, that answer with its own time.
  void faults_data() {
    QTest::addColumn<bool>("radio");
    // "refused" means nothing listens, and "unknown host" is a name that never resolves. Only
    // "live" reaches the test server, where the fault column applies.
    QTest::addColumn<QString>("where");  // "live", "refused" or "unknown host"
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("error");  // empty: the answer is used
    QTest::addColumn<int>("count");      // stations expected; -1 for "any"
    const QString live = QStringLiteral("live");
    // Every row is emitted twice, once for radio and once for the TV playlist, with a name prefix
    // telling them apart.
    for (const bool radio : {true, false}) {
      const char* d = radio ? "radio: " : "tv: ";
      // The helper starts a row with its prefixed name and the radio flag. It returns the
      // QTestData so the remaining four columns chain on it.
      auto row = [&](const char* name) -> QTestData& {
        return QTest::newRow(qPrintable(QString::fromLatin1(d) + QLatin1String(name))) << radio;
      };
      row("offline") << QStringLiteral("refused") << Fault::none << QStringLiteral("Немає з'єднання з каталогом") << 0;
      row("no such host") << QStringLiteral("unknown host") << Fault::none
                          << QStringLiteral("Не вдалося знайти сервер каталогу") << 0;
      row("500") << live << Fault::serverError << QStringLiteral("Каталог повернув помилку 500") << 0;
      row("stall") << live << Fault::stall << QStringLiteral("Каталог не відповідає") << 0;
      row("malformed") << live << Fault::malformed << QStringLiteral("Каталог надіслав пошкоджені дані") << 0;
      row("50 MB") << live << Fault::huge << QStringLiteral("Відповідь каталогу завелика") << 0;
      row("closed mid-answer") << live << Fault::closeMidResponse << QStringLiteral("З'єднання з каталогом обірвалося")
                               << 0;
      // An answer with far more stations than allowed is used, but cut to exactly kMaxStations.
      row("100,000 results") << live << Fault::manyResults << QString() << stations::kMaxStations;
      row("unsafe schemes") << live << Fault::unsafeSchemes << QString() << 3;
      row("hostile text") << live << Fault::hostileText << QString() << 7;
      row("duplicates") << live << Fault::duplicates << QString() << 2;
      // Only the radio directory sends url_resolved, so this row exists for radio alone.
      if (radio) row("unusable url_resolved") << live << Fault::resolvedUnusable << QString() << 7;
    }
  }
  void faults() {
    QFETCH(bool, radio);
    QFETCH(QString, where);
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    QFETCH(int, count);
    // A stalling server is given up on after 1500 ms, well inside kWaitMs, so the stall row ends
    // in the directory's own "not answering" text.
    constexpr int kTimeoutMs = 1500;
    // The .invalid top-level domain is reserved and never resolves, which gives a host-lookup
    // failure without relying on the real network.
    const QString faultyBase = where == QLatin1String("refused")        ? DirectoryServer::refusedBase()
                               : where == QLatin1String("unknown host") ? QStringLiteral("http://directory.invalid")
                                                                        : server_.base();
    pointAt(radio, faultyBase);
    server_.setFault(fault);
    // Because init emptied the cache, this first fetch shows the fault on its own and must not be
    // marked as coming from the cache.
    const DirectoryResult first = fetchOnce(radio, kTimeoutMs);
    QCOMPARE(errorOf(first), error);
    QVERIFY(!first.fromCache);
    if (count >= 0) QCOMPARE(first.stations.size(), count);
    verifyClean(first);
    // Of the entries with mixed schemes, only the three playable ones remain. Their logos are
    // dropped as well.
    if (fault == Fault::unsafeSchemes) {
      QCOMPARE(namesOf(first),
               (QStringList{QStringLiteral("Safe HTTP"), QStringLiteral("Safe MMS"), QStringLiteral("Safe RTSP")}));
      for (const Station& s : first.stations) QVERIFY(s.logo.isEmpty());
    }
    // Hostile names come through decoded, with tags stripped, invalid UTF-8 replaced and over-long
    // text cut to kMaxNameChars, instead of the station being dropped.
    if (fault == Fault::hostileText) {
      const QStringList names = namesOf(first);
      QVERIFY2(names.contains(QStringLiteral("Bold & Radio")), qPrintable(names.join(QLatin1Char('|'))));
      QVERIFY(names.contains(QStringLiteral("evil.exe")));
      QVERIFY(names.contains(QStringLiteral("Bad\uFFFD\uFFFDUTF")));
      QVERIFY(names.contains(QString(stations::kMaxNameChars, QLatin1Char('x'))));
      QVERIFY(names.contains(QStringLiteral("Nested tags")));
      QVERIFY(names.contains(QStringLiteral("Marked")));
    }
    if (fault == Fault::duplicates)
      QCOMPARE(namesOf(first), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    // For station i the expected URL is /stream/good(i+1).mp3. So the first kept station plays
    // good1.mp3, and the entry with both fields unusable leaves no gap.
    if (fault == Fault::resolvedUnusable) {
      // Each station plays its url where url_resolved is unusable; one with neither is left out.
      for (int i = 0; i < first.stations.size(); ++i)
        QCOMPARE(first.stations.at(i).url, server_.base() + QStringLiteral("/stream/good%1.mp3").arg(i + 1));
      QVERIFY(!namesOf(first).contains(QStringLiteral("Both unusable")));
    }
    // Rows whose answer is used have no error to fall back from, so the cache part is only run for
    // failures.
    if (error.isEmpty()) return;

    // Now with an earlier answer on disk.
    pointAt(radio, server_.base());
    server_.setFault(Fault::none);
    // A clean fetch from the live server writes the cache that the next, failing fetch must fall
    // back to.
    const DirectoryResult good = fetchOnce(radio, kTimeoutMs);
    QVERIFY(!good.failed());
    QVERIFY(!good.stations.isEmpty());
    pointAt(radio, faultyBase);
    server_.setFault(fault);
    // The fallback keeps the error text, so the page can still say what went wrong. It hands over
    // the saved stations with their original fetch time, not the time of the failure.
    const DirectoryResult cached = fetchOnce(radio, kTimeoutMs);
    QCOMPARE(errorOf(cached), error);
    QVERIFY(cached.fromCache);
    QCOMPARE(cached.stations, good.stations);
    QCOMPARE(cached.fetchedAt, good.fetchedAt);
  }

  void failsOverToTheNextServer_data() {
    // With Fault::none the first address is one where nothing listens, so the refusal comes from
    // the connection rather than from the server.
    QTest::addColumn<Fault>("fault");  // how the first server fails; none: nothing listens
    QTest::newRow("refused") << Fault::none;
    QTest::newRow("500") << Fault::serverError;
    QTest::newRow("stall") << Fault::stall;
  }
  void failsOverToTheNextServer() {
    QFETCH(Fault, fault);
    DirectoryServer first;
    first.setFault(fault);
    const QString firstBase = fault == Fault::none ? DirectoryServer::refusedBase() : first.base();
    // The variable holds a space-separated list of bases tried in order. The second one ends in a
    // slash, which must still give the same request path.
    qputenv("KVELORA_RADIO_BROWSER", (firstBase + QLatin1Char(' ') + server_.base() + QLatin1Char('/')).toUtf8());
    const DirectoryResult result = fetchOnce(true, 1000);
    QCOMPARE(errorOf(result), QString());
    QCOMPARE(namesOf(result), DirectoryServer::radioNames(true, false));
    // Each server is asked once. The working one is not asked twice, and a failing but reachable
    // one is not retried before failing over.
    QCOMPARE(server_.requests().size(), 1);
    if (fault != Fault::none) QCOMPARE(first.requests().size(), 1);
  }

  // The SRV lookup's targets become https servers; without any usable one, the
  // documented round-robin name stands in.
  void serversFromTheSrvLookup_data() {
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("servers");  // in any order
    // This fallback list is what both the empty lookup and the all-invalid rows must produce.
    const QStringList fallback{QString::fromLatin1(stations::kRadioBrowserFallback)};
    QTest::newRow("lookup failed or found none") << QStringList{} << fallback;
    // A trailing dot is stripped, each host gets an https scheme, and the repeated name collapses
    // to one server.
    QTest::newRow("targets, absolute names, one twice")
        << QStringList{QStringLiteral("de1.api.radio-browser.info."), QStringLiteral("nl1.api.radio-browser.info"),
                       QStringLiteral("de1.api.radio-browser.info")}
        << QStringList{QStringLiteral("https://de1.api.radio-browser.info"),
                       QStringLiteral("https://nl1.api.radio-browser.info")};
    // The root alone, an empty name, names with spaces, paths or queries, and user info are each
    // rejected. With nothing left, the fallback is used.
    QTest::newRow("only the root, or no host name")
        << QStringList{QStringLiteral("."), QString(), QStringLiteral("a b"), QStringLiteral("evil.example/x?y"),
                       QStringLiteral("user@evil.example")}
        << fallback;
  }
  void serversFromTheSrvLookup() {
    QFETCH(QStringList, targets);
    QFETCH(QStringList, servers);
    QStringList found = stations::radioBrowserServers(targets, QString::fromLatin1(stations::kRadioBrowserFallback));
    // Both lists are sorted because the servers may come back in any order.
    found.sort();
    servers.sort();
    QCOMPARE(found, servers);
  }

  // When the SRV lookup fails, the search goes to the round-robin name.
  void srvFailureFallsBackToTheRoundRobinName() {
    RadioBrowser browser(programNetwork(), directories().radioBrowserBases);
    int lookups = 0;
    // The injected lookup counts its calls and reports no targets at once. The second argument
    // stands in for the round-robin base, so the search lands on the local server.
    browser.setServerLookup(
        [&lookups](QObject*, std::function<void(const QStringList&)> done) {
          ++lookups;
          done({});
        },
        server_.base());
    QSignalSpy finished(&browser, &RadioBrowser::finished);
    browser.search(QStringLiteral("Roks"), false);
    QVERIFY(finished.wait(kWaitMs));
    const DirectoryResult result = finished.first().at(0).value<DirectoryResult>();
    QCOMPARE(errorOf(result), QString());
    QCOMPARE(namesOf(result), QStringList{QStringLiteral("Radio Roks")});
    // The lookup runs once per search, and one request reaches the fallback server.
    QCOMPARE(lookups, 1);
    QCOMPARE(server_.requests().size(), 1);
  }

  // Ukraine only or everywhere; stations the directory marks broken never show.
  void searchesUkraineOrAllCountries_data() {
    QTest::addColumn<bool>("allCountries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("ukraine") << false << QString() << DirectoryServer::radioNames(true, false);
    QTest::newRow("everywhere") << true << QString() << DirectoryServer::radioNames(false, false);
    QTest::newRow("ukraine, any case") << false << QStringLiteral("ROKS") << QStringList{QStringLiteral("Radio Roks")};
    QTest::newRow("everywhere, rock") << true << QStringLiteral("rock") << QStringList{QStringLiteral("Rock Antenne")};
    // The only match for this text is a station marked broken. Since hidebroken is sent, the
    // result is empty, not an error.
    QTest::newRow("only a broken one") << false << QStringLiteral("Мовчазне") << QStringList{};
  }
  void searchesUkraineOrAllCountries() {
    QFETCH(bool, allCountries);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    const DirectoryResult result = fetchOnce(true, 5000, text, allCountries);
    QCOMPARE(errorOf(result), QString());
    QCOMPARE(namesOf(result), names);
    QVERIFY(result.fetchedAt.isValid());
    // The parameters are read from the first request the server logged. allCountries=true must
    // leave countrycode out entirely, not send it empty.
    const QUrlQuery query(QUrl(server_.requests().value(0)).query());
    QCOMPARE(query.queryItemValue(QStringLiteral("countrycode")), allCountries ? QString() : QStringLiteral("UA"));
    QCOMPARE(query.queryItemValue(QStringLiteral("hidebroken")), QStringLiteral("true"));
    QCOMPARE(query.queryItemValue(QStringLiteral("order")), QStringLiteral("clickcount"));
    QCOMPARE(query.queryItemValue(QStringLiteral("reverse")), QStringLiteral("true"));
    QCOMPARE(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("500"));
  }

  // Text with the characters a query string gives meaning to arrives as typed; the
  // directory's other fields come through; every request names the program.
  void searchCarriesTextAndProgramName() {
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    // This text holds &, +, =, #, a literal %20 and Cyrillic. Decoding the logged query fully and
    // getting the text back proves each was percent-encoded, not taken as query syntax.
    const QString text = QStringLiteral("Rock & Roll+1 =#%20 рок");
    // This fetch is made only to log its query, and its result is discarded.
    fetchOnce(true, 5000, text);
    const QUrlQuery query(QUrl(server_.requests().value(0)).query());
    QCOMPARE(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), text);
    const DirectoryResult result = fetchOnce(true, 5000, QStringLiteral("Хіт"));
    QCOMPARE(result.stations.size(), 1);
    const Station& hit = result.stations.first();
    QCOMPARE(hit.tags, QStringLiteral("pop,hits"));
    QCOMPARE(hit.codec, QStringLiteral("MP3"));
    QCOMPARE(hit.bitrate, 128);
    QCOMPARE(hit.id, QStringLiteral("96202f73-0601-11e8-ae97-52543be04c81"));
    QCOMPARE(hit.logo, server_.logoUrl(QStringLiteral("small.png")));
    QCOMPARE(hit.url, server_.base() + QStringLiteral("/stream/1.mp3"));
    // The two searches in this test each carry the program's name and full version as their
    // User-Agent, and no other agent reaches the server.
    const QByteArray agent = "Kvelora/" + version::fullText().toLatin1();
    QCOMPARE(server_.userAgents(), (QByteArrayList{agent, agent}));
  }

  void nothingIsFetchedUntilAsked() {
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    qputenv("KVELORA_TV_PLAYLIST", server_.tvPlaylistUrl().toUtf8());
    RadioBrowser browser(programNetwork(), directories().radioBrowserBases);
    TvPlaylist playlist(programNetwork(), directories().tvPlaylist);
    LogoLoader logos(programNetwork(), directories().trustedOrigins());
    // The wait gives any request sent from a constructor time to reach the server before the log
    // is checked.
    QTest::qWait(200);
    QCOMPARE(server_.requests(), QStringList());
  }

  // A click is counted on the server, even before any search; an id that is not a
  // station's is never sent.
  void countsClicks() {
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    const QString id = QStringLiteral("9617a958-0601-11e8-ae97-52543be04c81");
    RadioBrowser browser(programNetwork(), directories().radioBrowserBases);
    // An id that looks like a path is refused before any request is made. The later request list
    // shows only the valid id's click path was hit.
    browser.countClick(QStringLiteral("../../json/servers"));
    browser.countClick(id);
    // Counting is asynchronous, so the check waits until the server has the click.
    QTRY_COMPARE(server_.clicks(), QStringList{id});
    QCOMPARE(server_.requests(), QStringList{QStringLiteral("/json/url/") + id});
    QCOMPARE(server_.userAgents().value(0), "Kvelora/" + version::fullText().toLatin1());
  }

  // A newer search drops the older one's answer, and busy is reported once each way.
  void newerSearchSupersedesOlder() {
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    // Answers are held back by 400 ms so the first search is still pending when the second begins.
    server_.setAnswerDelay(400);
    RadioBrowser browser(programNetwork(), directories().radioBrowserBases);
    QSignalSpy finished(&browser, &RadioBrowser::finished);
    QSignalSpy busy(&browser, &RadioBrowser::busyChanged);
    browser.search(QStringLiteral("Roks"), false);
    // The check waits until the first request really reached the server, so the second search
    // supersedes one that is in flight.
    QTRY_COMPARE(server_.requests().size(), 1);
    browser.search(QStringLiteral("Kiss"), false);
    QVERIFY(finished.wait(kWaitMs));
    // This runs well past the 400 ms delay, so a late answer to the first search would have been
    // emitted by now.
    QTest::qWait(800);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(namesOf(finished.first().at(0).value<DirectoryResult>()), QStringList{QStringLiteral("Kiss FM Ukraine")});
    // busyChanged fires true then false once. The second search, started while busy, must not
    // toggle it again.
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
    QVERIFY(!browser.isBusy());
  }

  // Deleting the objects with requests and worker tasks under way ends them quietly.
  void deletedWhileBusy() {
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    qputenv("KVELORA_TV_PLAYLIST", server_.tvPlaylistUrl().toUtf8());
    server_.setAnswerDelay(300);
    // With answers delayed by 300 ms, these lifetimes delete the objects before anything is sent,
    // mid-wait, and just after the answers arrive, while they may still be processed.
    for (const int lifeMs : {0, 100, 320, 340}) {
      auto* browser = new RadioBrowser(programNetwork(), directories().radioBrowserBases);
      auto* playlist = new TvPlaylist(programNetwork(), directories().tvPlaylist);
      auto* logos = new LogoLoader(programNetwork(), {QUrl(server_.base())});
      browser->search(QString(), true);
      browser->countClick(QStringLiteral("9617a958-0601-11e8-ae97-52543be04c81"));
      playlist->load();
      logos->request(server_.logoUrl(QStringLiteral("small.png")));
      QTest::qWait(lifeMs);
      delete browser;
      delete playlist;
      delete logos;
    }
    // Any late reply or queued callback aimed at the deleted objects gets time to run here, so a
    // stray one would show up within this test.
    QTest::qWait(500);
  }

  void loadsTheTvPlaylist() {
    qputenv("KVELORA_TV_PLAYLIST", server_.tvPlaylistUrl().toUtf8());
    const DirectoryResult result = fetchOnce(false, 5000);
    QCOMPARE(errorOf(result), QString());
    QCOMPARE(namesOf(result), DirectoryServer::tvNames());
    // The first channel's group becomes its tags. The playlist's logo and user-agent attributes
    // are carried onto the station.
    QCOMPARE(result.stations.at(0).tags, QStringLiteral("News"));
    QCOMPARE(result.stations.at(0).logo, server_.logoUrl(QStringLiteral("small.png")));
    QCOMPARE(result.stations.at(0).url, server_.base() + QStringLiteral("/tv/1.m3u8"));
    QCOMPARE(result.stations.at(0).userAgent, QStringLiteral("Mozilla/5.0"));
    QCOMPARE(result.stations.at(2).tags, QStringLiteral("Kids;Animation"));
    QVERIFY(result.stations.at(1).logo.isEmpty());
    // The search text is split into words, and all must match the name or tags. "мульти news"
    // fails because channel 2 has no "news".
    QVERIFY(stations::matches(result.stations.at(2), QStringLiteral("мульти kids")));
    QVERIFY(!stations::matches(result.stations.at(2), QStringLiteral("мульти news")));
  }

  // The headers TV channels name come with them, from the answer and from the cache
  // alike, and the player's lookup finds them there by a channel's locator. A cache
  // edited by hand is cleaned as the playlist is.
  void tvHeadersAreKeptCachedAndFound() {
    qputenv("KVELORA_TV_PLAYLIST", server_.tvPlaylistUrl().toUtf8());
    server_.setTvChannelHeaders("Mozilla/5.0 (Tizen)", "https://tv.example/");
    const DirectoryResult fresh = fetchOnce(false, 5000);
    // The header defaults are restored right after the fetch, because the server is shared by
    // later tests.
    server_.setTvChannelHeaders("Mozilla/5.0", QByteArray());
    QVERIFY(fresh.stations.size() > 1);
    for (const Station& s : fresh.stations) {
      QCOMPARE(s.userAgent, QStringLiteral("Mozilla/5.0 (Tizen)"));
      QCOMPARE(s.referrer, QStringLiteral("https://tv.example/"));
    }
    // A server error makes the next load fall back to the cache. Comparing whole stations shows
    // the headers were saved and loaded too.
    server_.setFault(Fault::serverError);
    const DirectoryResult cached = fetchOnce(false, 5000);
    QVERIFY(cached.fromCache);
    QCOMPARE(cached.stations, fresh.stations);

    // The favourites path names a file this test never creates, so any headers found can only come
    // from the TV cache.
    const QString noFavourites = cacheHome_.filePath(QStringLiteral("no-favourites.m3u"));
    const stations::EntryHeaders known =
        stations::knownHeaders(fresh.stations.at(1).url, noFavourites, stations::cache::tvPath());
    QCOMPARE(known.userAgent, QStringLiteral("Mozilla/5.0 (Tizen)"));
    QCOMPARE(known.referrer, QStringLiteral("https://tv.example/"));
    QVERIFY(stations::knownHeaders(QStringLiteral("http://elsewhere.example/"), noFavourites, stations::cache::tvPath())
                .userAgent.isEmpty());

    // The cache is written with a header value holding CR LF and a file-scheme referrer. Loading
    // must blank both, as a fresh playlist would.
    Station edited = fresh.stations.at(0);
    edited.userAgent = QStringLiteral("A\r\nX-Evil: 1");
    edited.referrer = QStringLiteral("file:///etc/passwd");
    QVERIFY(stations::cache::saveStations(stations::cache::tvPath(), {edited}, QDateTime::currentDateTimeUtc()));
    const std::optional<DirectoryResult> loaded = stations::cache::loadStations(stations::cache::tvPath());
    QVERIFY(loaded && loaded->stations.size() == 1);
    QVERIFY(loaded->stations.at(0).userAgent.isEmpty() && loaded->stations.at(0).referrer.isEmpty());
  }

  // The lead's end-to-end tests point every station at a local stream.
  void stationAddressesCanBeSet() {
    qputenv("KVELORA_RADIO_BROWSER", server_.base().toUtf8());
    qputenv("KVELORA_TV_PLAYLIST", server_.tvPlaylistUrl().toUtf8());
    const QString radioUrl = QStringLiteral("http://127.0.0.1:9/radio.mp3");
    const QString tvUrl = QStringLiteral("mms://127.0.0.1:9/bars.asf");
    server_.setRadioStationUrl(radioUrl);
    server_.setTvChannelUrl(tvUrl);
    const DirectoryResult radio = fetchOnce(true, 5000);
    const DirectoryResult tv = fetchOnce(false, 5000);
    // The station URLs are restored at once because the server is shared by later tests.
    server_.setRadioStationUrl(QString());
    server_.setTvChannelUrl(QString());
    QVERIFY(!radio.stations.isEmpty() && !tv.stations.isEmpty());
    for (const Station& s : radio.stations) QCOMPARE(s.url, radioUrl);
    for (const Station& s : tv.stations) QCOMPARE(s.url, tvUrl);
  }

  // The cache is only a help: a folder that cannot be written loses nothing of the
  // answer, and a cache file edited by hand is cleaned like a fresh answer.
  void cacheFaults() {
    qputenv("KVELORA_TV_PLAYLIST", server_.tvPlaylistUrl().toUtf8());
    // A plain file in place of the cache folder makes saving fail. The fetch must still deliver
    // the full answer with no error.
    QFile blocker(stations::cache::folder());  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DirectoryResult unsaved = fetchOnce(false, 5000);
    QCOMPARE(errorOf(unsaved), QString());
    QCOMPARE(namesOf(unsaved), DirectoryServer::tvNames());
    // The blocker is removed so the cache can be written again below.
    QVERIFY(blocker.remove());

    // The time carries milliseconds, so an exact fetchedAt comparison proves the cache keeps full
    // precision.
    const QDateTime then(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    const QString unsafeLogo = QStringLiteral("file:///etc/passwd");
    // Of the three saved entries, only the first is usable. Its name loses the tags and control
    // character and its logo is dropped, while the javascript and file URLs leave their entries
    // out entirely.
    QVERIFY(stations::cache::saveStations(
        stations::cache::tvPath(),
        {Station{
             QStringLiteral("<b>Kept</b>\u0001"), QStringLiteral("http://127.0.0.1:9/kept"), {}, {}, 0, unsafeLogo, {}},
         Station{QStringLiteral("Script"), QStringLiteral("javascript:alert(1)"), {}, {}, 0, {}, {}},
         Station{QStringLiteral("Local"), QStringLiteral("file:///etc/passwd"), {}, {}, 0, {}, {}}},
        then));
    // The playlist now points where nothing listens, so the load fails and the hand-written cache
    // is what is delivered.
    qputenv("KVELORA_TV_PLAYLIST", (DirectoryServer::refusedBase() + QStringLiteral("/ua.m3u")).toUtf8());
    const DirectoryResult cached = fetchOnce(false, 5000);
    QVERIFY(cached.fromCache);
    QCOMPARE(errorOf(cached), QStringLiteral("Немає з'єднання з каталогом"));
    QCOMPARE(cached.fetchedAt, then);
    QCOMPARE(cached.stations.size(), 1);
    QCOMPARE(cached.stations.first().name, QStringLiteral("Kept"));
    QVERIFY(cached.stations.first().logo.isEmpty());
  }

  // Logos: a small picture arrives as 32x32, once, and later from disk; one past the
  // size cap or not a picture fails; an address that is not http(s) is never fetched.
  void logos_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");
    QTest::newRow("small picture") << QStringLiteral("small.png") << true;
    QTest::newRow("past the size cap") << QStringLiteral("large.png") << false;
    QTest::newRow("not a picture") << QStringLiteral("broken.png") << false;
    QTest::newRow("missing") << QStringLiteral("missing.png") << false;
  }
  void logos() {
    QFETCH(QString, name);
    QFETCH(bool, loads);
    const QString url = server_.logoUrl(name);
    {
      LogoLoader loader(programNetwork(), {QUrl(server_.base())});
      QSignalSpy loaded(&loader, &LogoLoader::loaded);
      QSignalSpy failed(&loader, &LogoLoader::failed);
      // The duplicate request is merged, and the javascript and empty addresses are never fetched.
      // Exactly one signal and one server request are expected.
      loader.request(url);
      loader.request(url);
      loader.request(QStringLiteral("javascript:alert(1)"));
      loader.request(QString());
      QTRY_COMPARE_WITH_TIMEOUT(loaded.size() + failed.size(), 1, kWaitMs);
      // After the first signal, a short wait confirms no second signal follows.
      QTest::qWait(100);
      QCOMPARE(loaded.size() + failed.size(), 1);
      QCOMPARE(server_.requests(), QStringList{QStringLiteral("/logos/") + name});
      QCOMPARE(loaded.size(), loads ? 1 : 0);
      if (loads) {
        QCOMPARE(loaded.first().at(0).toString(), url);
        const QImage logo = loaded.first().at(1).value<QImage>();
        QCOMPARE(logo.size(), QSize(stations::kLogoSide, stations::kLogoSide));
        QCOMPARE(logo.pixelColor(16, 16), QColor(Qt::red));
        // 32x24 centred in 32x32 leaves (32-24)/2 = 4 transparent rows at top and bottom, so pixel
        // row 1 is padding.
        QCOMPARE(logo.pixelColor(16, 1).alpha(), 0);  // 64x48 fits as 32x24, centred
      }
    }
    if (!loads) return;
    server_.clearRequests();
    // A fresh loader on the same cache folder must serve the logo from disk. The emptied request
    // log stays empty.
    LogoLoader again(programNetwork(), {QUrl(server_.base())});
    QSignalSpy loaded(&again, &LogoLoader::loaded);
    again.request(url);
    QVERIFY(loaded.wait(kWaitMs));
    QCOMPARE(server_.requests(), QStringList());
  }
};

// The test runs under a core application with no GUI, which is enough for networking, signals and
// QImage.
QTEST_GUILESS_MAIN(StationDirectoriesTest)
#include "test_station_directories.moc"
