// Station logos as a hostile directory may send them: the address rule (which hosts a
// logo may come from), the decoder's bound (bombs in every format), where the fetch may
// lead (loopback, private literals, redirects to them, too many hops), stopping the
// fetches of a list no longer shown, and the cache's limits.
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/NetworkPolicy.h"
#include "platform/PublicAddress.h"
#include "platform/Services.h"
#include "stations/CacheTrim.h"
#include "stations/DirectoryCache.h"
#include "stations/LogoLoader.h"
#include "support/DirectoryServer.h"
#include "support/HostileLogos.h"
#include "windows/stations/CataloguePage.h"
#include "windows/stations/StationListModel.h"

namespace {

// Upper bound for every wait on a server, a signal or model rows; each wait ends as soon as its
// condition holds, so the large bound only costs time when something is wrong.
constexpr int kWaitMs = 30000;

// How many different requests a server saw: Qt may send a request again on a new
// connection when the server closed the old one, which says nothing of the program.
int distinct(const QStringList& requests) { return int(QSet<QString>(requests.cbegin(), requests.cend()).size()); }

// The default value stands for a failure or no answer at all; loaded is true only when the loader
// emitted loaded, and then logo holds the decoded image.
struct Outcome {
  bool loaded = false;
  QImage logo;
};

// Asks loader for url once and waits for its one answer.
Outcome fetchLogo(LogoLoader& loader, const QString& url) {
  // The spies exist before the request is made, since a QSignalSpy records only what is emitted
  // after it was constructed.
  QSignalSpy loaded(&loader, &LogoLoader::loaded);
  QSignalSpy failed(&loader, &LogoLoader::failed);
  loader.request(url);
  // A timeout is reported the same way as a failure: loaded stays false and the image is null.
  if (!QTest::qWaitFor([&] { return loaded.size() + failed.size() > 0; }, kWaitMs)) return {};
  if (loaded.isEmpty()) return {};
  // The loaded signal carries the URL first and the image second, as clearQueueAbortsFetches reads
  // the URL from argument 0.
  return {true, loaded.first().at(1).value<QImage>()};
}

// Creates the parent folders, writes the given number of 'x' bytes, then backdates the
// modification time by daysOld days from now. The flush comes first so that no buffered write left
// for close can move the time forward again.
void writeAged(const QString& path, qint64 bytes, int daysOld, const QDateTime& now) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(bytes, 'x'));
  QVERIFY(file.flush());
  QVERIFY(file.setFileTime(now.addDays(-daysOld), QFileDevice::FileModificationTime));
}

}  // namespace

// cacheHome_ is the cache home for the whole run. trusted_ and hostile_ serve every test, and init
// clears their request logs before each one.
class LogosTest : public QObject {
  Q_OBJECT
  QTemporaryDir cacheHome_;
  DirectoryServer trusted_;  // the directory the user configured
  DirectoryServer hostile_;  // a loopback service a directory must not reach

 private Q_SLOTS:
  // The cache's limits, first: no logo has been saved yet in this run, so no
  // background trim is under way.
  void cacheKeepsToItsLimits_data() {
    QTest::addColumn<QStringList>("files");  // "name:KB:days old", relative to the cache folder
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("kept");  // stays whatever it is
    // The opening lists' names come from radioPath with an empty argument, the second one with
    // true. Only the file names are kept, so the rows do not depend on where the folder lies.
    const QString tv = QStringLiteral("tv-ua.json");
    const QString opening = QFileInfo(stations::cache::radioPath(QString(), false)).fileName();
    const QString openingAll = QFileInfo(stations::cache::radioPath(QString(), true)).fileName();
    // The logo age limit is 30 days: a, at 31 days, goes and b, at 29, stays.
    QTest::newRow("logos: 30 days") << QStringList{QStringLiteral("logos/a.png:1:31"),
                                                   QStringLiteral("logos/b.png:1:29")}
                                    << QStringList{QStringLiteral("logos/b.png")} << QStringList{};
    // Three logos of 20 KB make 60 KB, over the 50 KB limit. Removing a, the oldest at 3 days,
    // leaves 40 KB, so b and c stay.
    QTest::newRow("logos: 50 KB, oldest first")
        << QStringList{QStringLiteral("logos/a.png:20:3"), QStringLiteral("logos/b.png:20:2"),
                       QStringLiteral("logos/c.png:20:1")}
        << QStringList{QStringLiteral("logos/b.png"), QStringLiteral("logos/c.png")} << QStringList{};
    // Both answers are older than 7 days, yet b, the newest, stays while a goes.
    QTest::newRow("answers: 7 days, the last one kept")
        << QStringList{QStringLiteral("radio-a.json:1:9"), QStringLiteral("radio-b.json:1:8")}
        << QStringList{QStringLiteral("radio-b.json")} << QStringList{};
    // 60 KB is over 30 KB, and removing a leaves 40 KB, still over. Removing b as well leaves 20
    // KB, so only c remains.
    QTest::newRow("answers: 30 KB, oldest first")
        << QStringList{QStringLiteral("radio-a.json:20:3"), QStringLiteral("radio-b.json:20:2"),
                       QStringLiteral("radio-c.json:20:1")}
        << QStringList{QStringLiteral("radio-c.json")} << QStringList{};
    // Each protected file is 40 KB, over the answers' 30 KB limit, and hundreds of days old, yet
    // all of them stay. radio-x, at 100 days, goes.
    QTest::newRow("the TV list and the opening lists, whatever their age")
        << QStringList{tv + QStringLiteral(":40:400"), opening + QStringLiteral(":40:300"),
                       openingAll + QStringLiteral(":40:200"), QStringLiteral("radio-x.json:1:100"),
                       QStringLiteral("radio-y.json:1:1")}
        << QStringList{QStringLiteral("radio-y.json")} << QStringList{tv, opening, openingAll};
    // These names match neither the logos nor the answers, so they stay at 100 KB and 100 days.
    QTest::newRow("other files are left alone")
        << QStringList{QStringLiteral("settings.txt:100:100"), QStringLiteral("logos/a.png.tmp:100:100")}
        << QStringList{QStringLiteral("settings.txt"), QStringLiteral("logos/a.png.tmp")} << QStringList{};
  }
  // Each row gets its own fresh cache home. An entry "name:KB:days" is split on ':' and its size
  // is multiplied by 1024. trim receives the same now the files were aged from, so every age is a
  // whole number of days.
  void cacheKeepsToItsLimits() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, left);
    QFETCH(QStringList, kept);
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    const QString folder = stations::cache::folder();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& entry : files) {
      const QStringList parts = entry.split(QLatin1Char(':'));
      writeAged(folder + u'/' + parts[0], parts[1].toLongLong() * 1024, parts[2].toInt(), now);
    }
    // Logos may hold 50 KB for 30 days and answers 30 KB for 7 days, as the row names read.
    stations::cache::trim({50 * 1024, 30, 30 * 1024, 7}, now);
    QStringList found;
    // Walks the folder recursively for files, hidden ones included, and keeps paths relative to
    // the folder so they match the row names.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found.append(QDir(folder).relativeFilePath(it.next()));
    // Both lists are sorted because the iterator gives no defined order.
    found.sort();
    QStringList expected = left + kept;
    expected.sort();
    QCOMPARE(found, expected);
    // Points the cache home back to the run's own folder for the tests that follow.
    qputenv("XDG_CACHE_HOME", cacheHome_.path().toUtf8());
  }

  void initTestCase() {
    QVERIFY(cacheHome_.isValid());
    // Set before anything calls stations::cache::folder(), so every test finds the cache under the
    // temporary home.
    qputenv("XDG_CACHE_HOME", cacheHome_.path().toUtf8());
    QVERIFY(!hostile_logos::all().isEmpty());  // built before any timing starts
  }

  void init() {
    // Each test starts with no saved logos or answers.
    QDir(stations::cache::folder()).removeRecursively();
    trusted_.clearRequests();
    hostile_.clearRequests();
    // Resets any answer delay a test may have set on the trusted server.
    trusted_.setAnswerDelay(0);
  }

  void addressRule_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isPublic");
    const QList<QPair<const char*, bool>> rows{
        {"8.8.8.8", true},
        {"93.184.216.34", true},
        {"100.63.255.255", true},
        {"100.128.0.0", true},
        {"172.15.255.255", true},
        {"172.32.0.0", true},
        {"2a00:1450:4001:82a::200e", true},
        {"::ffff:8.8.8.8", true},
        {"64:ff9b::808:808", true},
        {"2002:808:808::1", true},
        {"127.0.0.1", false},
        {"127.255.255.254", false},
        {"10.0.0.1", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"192.168.1.1", false},
        {"169.254.169.254", false},
        {"100.64.0.1", false},
        {"100.127.255.255", false},
        {"0.0.0.0", false},
        {"224.0.0.251", false},
        {"239.255.255.250", false},
        {"255.255.255.255", false},
        {"240.0.0.1", false},
        {"192.0.2.1", false},
        {"198.18.0.1", false},
        {"::", false},
        {"::1", false},
        {"fe80::1", false},
        {"fe80::1%lo", false},
        {"fc00::1", false},
        {"fd12:3456::1", false},
        {"fec0::1", false},
        {"ff02::1", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:192.168.0.1", false},
        {"::ffff:100.64.0.1", false},
        {"::127.0.0.1", false},
        {"64:ff9b::7f00:1", false},
        {"64:ff9b::a00:1", false},
        {"2002:7f00:1::1", false},
        {"2002:c0a8:101::1", false},
        {"2001:db8::1", false},
        {"2001:0::1", false},
        {"100::1", false},
    };
    // Each row is named by its address text.
    for (const auto& [text, isPublic] : rows) QTest::newRow(text) << QString::fromLatin1(text) << isPublic;
  }
  void addressRule() {
    QFETCH(QString, address);
    QFETCH(bool, isPublic);
    const QHostAddress parsed(address);
    // A row whose text failed to parse fails here, rather than passing as "not public".
    QVERIFY(!parsed.isNull());
    QCOMPARE(address::isPublic(parsed), isPublic);
  }

  // Host case is ignored and a missing default port counts as the scheme's port. The file URLs
  // have no host, and they do not share an origin even with each other.
  void sameOrigin_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("path differs") << "http://127.0.0.1:8000/json"
                                  << "http://127.0.0.1:8000/logo.png" << true;
    QTest::newRow("default port") << "https://Example.org/a"
                                  << "https://example.org:443/b" << true;
    QTest::newRow("port differs") << "http://127.0.0.1:8000/"
                                  << "http://127.0.0.1:8001/" << false;
    QTest::newRow("scheme differs") << "http://example.org/"
                                    << "https://example.org/" << false;
    QTest::newRow("host differs") << "http://127.0.0.1:8000/"
                                  << "http://localhost:8000/" << false;
    QTest::newRow("no host") << "file:///a"
                             << "file:///b" << false;
  }
  void sameOrigin() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(address::sameOrigin(QUrl(a), QUrl(b)), same);
  }

  // Each file decodes, or not, by what its bytes are; bombs are refused from their
  // headers, before anything is decoded.
  void decoder_data() {
    QTest::addColumn<QString>("name");
    for (const hostile_logos::Logo& logo : hostile_logos::all()) QTest::newRow(qPrintable(logo.name)) << logo.name;
  }
  void decoder() {
    QFETCH(QString, name);
    // find gives null for a name it does not know, which fails the row.
    const hostile_logos::Logo* file = hostile_logos::find(name);
    QVERIFY(file);
    QElapsedTimer timer;
    timer.start();
    const QImage logo = stations::logoFromBytes(file->bytes);
    QCOMPARE(!logo.isNull(), file->loads);
    // Every logo that loads comes out as a square of kLogoSide pixels.
    if (file->loads) QCOMPARE(logo.size(), QSize(stations::kLogoSide, stations::kLogoSide));
    // The bound holds bombs to a quick refusal; a decoder that inflated them first would run over
    // it.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
  }

  // The same files through the loader and a server that names them as it likes.
  void servedLogos() {
    // Only trusted_ is trusted. The files are fetched one at a time, each awaited before the next
    // is asked for.
    LogoLoader loader(network::makeManager(this), {QUrl(trusted_.base())});
    for (const hostile_logos::Logo& file : hostile_logos::all()) {
      const Outcome outcome = fetchLogo(loader, trusted_.hostileLogoUrl(file.name));
      // The file name is the failure message, so a failing row names its file.
      QVERIFY2(outcome.loaded == file.loads, qPrintable(file.name));
    }
  }

  // Where a logo may lead: only public addresses, or the trusted server's origin;
  // redirects are followed hop by hop and each hop is checked.
  void addresses_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("loads");
    // Distinct requests the trusted server must see. A redirect that leads off the server costs
    // one, a redirect to itself costs two, and five hops cost the first request plus five
    // redirects, six in all. For six hops the same six are seen and the last redirect is not
    // followed.
    QTest::addColumn<int>("trustedRequests");
    QTest::newRow("trusted server") << "trusted" << true << 1;
    // Zero trusted requests: these addresses are refused without any request going out.
    QTest::newRow("loopback, another port") << "loopback" << false << 0;
    QTest::newRow("localhost by name") << "localhost" << false << 0;
    QTest::newRow("IPv6 loopback") << "ipv6 loopback" << false << 0;
    QTest::newRow("IPv4-mapped loopback") << "mapped loopback" << false << 0;
    QTest::newRow("private literal") << "private" << false << 0;
    QTest::newRow("link-local literal") << "link-local" << false << 0;
    QTest::newRow("redirect to loopback") << "redirect to loopback" << false << 1;
    QTest::newRow("redirect to localhost") << "redirect to localhost" << false << 1;
    QTest::newRow("redirect to file") << "redirect to file" << false << 1;
    QTest::newRow("redirect on the trusted server") << "redirect on trusted" << true << 2;
    QTest::newRow("five hops") << "5 hops" << true << 6;
    QTest::newRow("six hops") << "6 hops" << false << 6;
  }
  void addresses() {
    QFETCH(QString, where);
    QFETCH(bool, loads);
    QFETCH(int, trustedRequests);
    // The loopback URLs aim at a real listener on this port, so any request that got through would
    // show in hostile_'s log.
    const QString port = QString::number(QUrl(hostile_.base()).port());
    const QString hostileLogo = hostile_.hostileLogoUrl(QStringLiteral("plain.png"));
    const QString viaName = QStringLiteral("http://localhost:") + port + QStringLiteral("/hostile-logos/plain.png");
    const QHash<QString, QString> urls{
        {QStringLiteral("trusted"), trusted_.hostileLogoUrl(QStringLiteral("plain.png"))},
        {QStringLiteral("loopback"), hostileLogo},
        {QStringLiteral("localhost"), viaName},
        {QStringLiteral("ipv6 loopback"), QStringLiteral("http://[::1]:") + port + QStringLiteral("/a.png")},
        {QStringLiteral("mapped loopback"),
         QStringLiteral("http://[::ffff:127.0.0.1]:") + port + QStringLiteral("/hostile-logos/plain.png")},
        {QStringLiteral("private"), QStringLiteral("http://192.168.0.1:") + port + QStringLiteral("/a.png")},
        {QStringLiteral("link-local"), QStringLiteral("http://169.254.169.254/latest/meta-data")},
        {QStringLiteral("redirect to loopback"), trusted_.redirectUrl(hostileLogo)},
        {QStringLiteral("redirect to localhost"), trusted_.redirectUrl(viaName)},
        {QStringLiteral("redirect to file"), trusted_.redirectUrl(QStringLiteral("file:///etc/passwd"))},
        {QStringLiteral("redirect on trusted"),
         trusted_.redirectUrl(trusted_.hostileLogoUrl(QStringLiteral("plain.png")))},
        {QStringLiteral("5 hops"), trusted_.hostileLogoUrl(QStringLiteral("hops/5"))},
        {QStringLiteral("6 hops"), trusted_.hostileLogoUrl(QStringLiteral("hops/6"))},
    };
    // The loader trusts two origins: trusted_, whose /json/ path does not change the origin, and a
    // TV playlist host.
    LogoLoader loader(network::makeManager(this), {QUrl(trusted_.base() + QStringLiteral("/json/")),
                                                   QUrl(QStringLiteral("http://directory.example.org/iptv/ua.m3u"))});
    // Bounds each fetch to 3 s, so a row that did try to reach an unroutable literal fails well
    // within kWaitMs.
    loader.setTimeout(3000);
    const Outcome outcome = fetchLogo(loader, urls.value(where));
    QCOMPARE(outcome.loaded, loads);
    // The served plain.png must be the known image, checked by its red pixel at 16,16.
    if (loads) QCOMPARE(outcome.logo.pixelColor(16, 16), QColor(Qt::red));
    QTest::qWait(50);  // a request that wrongly went out would have arrived by now
    QCOMPARE(hostile_.requests(), QStringList());
    // distinct() discounts requests Qt repeats on a new connection.
    QCOMPARE(distinct(trusted_.requests()), trustedRequests);
  }

  // The catalogue page trusts the directory the user configured, and only that one.
  void pageTrustsTheConfiguredDirectory() {
    DirectoryServer directory;
    // The page reads its directories from these variables. The .invalid host resolves nowhere, so
    // the TV list plays no part.
    qputenv("KVELORA_RADIO_BROWSER", directory.base().toUtf8());
    qputenv("KVELORA_TV_PLAYLIST", "http://tv.invalid/ua.m3u");
    resetServices();  // the program reads the directories anew
    CataloguePage page(services().makeStationSources, nullptr);
    page.show();
    // Waits for the directory's first answer to fill the model.
    QTRY_VERIFY_WITH_TIMEOUT(page.model()->rowCount() > 0, kWaitMs);
    auto* logos = page.findChild<LogoLoader*>();
    QVERIFY(logos);
    QSignalSpy loaded(logos, &LogoLoader::loaded);
    QSignalSpy failed(logos, &LogoLoader::failed);
    const QString good = directory.hostileLogoUrl(QStringLiteral("plain.png"));
    const QString bad = hostile_.hostileLogoUrl(QStringLiteral("plain.png"));
    // Two rows: A's logo comes from the configured directory, B's from the loopback server that
    // must never be reached.
    page.model()->setStations({{QStringLiteral("A"), QStringLiteral("http://a.example/"), {}, {}, 0, good, {}},
                               {QStringLiteral("B"), QStringLiteral("http://b.example/"), {}, {}, 0, bad, {}}});
    // Reading each row's decoration is what makes the page ask for its logo.
    for (int row = 0; row < 2; ++row) page.model()->data(page.model()->index(row), Qt::DecorationRole);
    // The logo of the directory's own first answer may still arrive; only these two count.
    const auto urlsOf = [](const QSignalSpy& spy) {
      QStringList urls;
      // Argument 0 of both signals is the logo's URL.
      for (const QList<QVariant>& signal : spy) urls.append(signal.at(0).toString());
      return urls;
    };
    QTRY_VERIFY_WITH_TIMEOUT(urlsOf(loaded).contains(good) && urlsOf(failed).contains(bad), kWaitMs);
    QVERIFY(!urlsOf(loaded).contains(bad));
    QCOMPARE(hostile_.requests(), QStringList());
    qunsetenv("KVELORA_RADIO_BROWSER");
    qunsetenv("KVELORA_TV_PLAYLIST");
  }

  // A list no longer shown stops its logo fetches: nothing arrives for them, and the
  // rows shown next may ask for the same logos again.
  void clearQueueAbortsFetches() {
    DirectoryServer directory;
    // The 600 ms delay keeps the first fetches in flight when the queue is cleared.
    directory.setAnswerDelay(600);
    LogoLoader loader(network::makeManager(this), {QUrl(directory.base())});
    QSignalSpy loaded(&loader, &LogoLoader::loaded);
    QSignalSpy failed(&loader, &LogoLoader::failed);
    QStringList urls;
    // The query number makes eight distinct URLs of the same file, so each is its own request.
    for (int i = 0; i < 8; ++i) urls.append(directory.hostileLogoUrl(QStringLiteral("plain.png?n=%1").arg(i)));
    for (const QString& url : urls) loader.request(url);
    QTRY_COMPARE_WITH_TIMEOUT(distinct(directory.requests()), 4, kWaitMs);  // four run at a time
    // Cleared while four fetches are in flight and four wait in the queue.
    loader.clearQueue();
    // Waits past the 600 ms delay, by which time the aborted answers would have arrived.
    QTest::qWait(1000);
    QCOMPARE(loaded.size() + failed.size(), 0);
    // Still four: the four that were queued were never sent.
    QCOMPARE(distinct(directory.requests()), 4);
    directory.setAnswerDelay(0);
    // The same URL, asked for again with no delay, must be fetched anew and loaded, so a cleared
    // fetch leaves no trace that blocks it.
    loader.request(urls.first());
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, kWaitMs);
    QCOMPARE(loaded.first().at(0).toString(), urls.first());
  }
};

// QTEST_MAIN, since pageTrustsTheConfiguredDirectory shows a widget.
QTEST_MAIN(LogosTest)
#include "test_logos.moc"
