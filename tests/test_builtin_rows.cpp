// A built-in radio or TV row whose own address fails finds its station in a local
// directory and plays it with the real player, the row's label naming it; a name that
// only resembles the label, or a directory that is down, leaves the error as it was.
// The match is kept, so the next choice of the row plays it at once.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include "app/MprisWiring.h"
#include "catalogue/Catalogue.h"
#include "mpris/MprisService.h"
#include "player/MediaPlayer.h"
#include "stations/RowLookup.h"
#include "stations/RowMatches.h"
#include "support/DirectoryServer.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "support/UserActions.h"
#include "tray/CoolTrayIcon.h"
#include "windows/DirectoryFallback.h"
#include "windows/Unit1.h"

using namespace Qt::StringLiterals;
using Listings = QList<DirectoryServer::Listing>;
Q_DECLARE_METATYPE(Listings)

namespace {

// The stations the player's record took, as {name, locator}, leaving out the locators
// the test chose itself (a row's own address, another list's row): what the directory gave.
class Chosen {
 public:
  explicit Chosen(QStringList own) : own_(std::move(own)) {
    QObject::connect(Form1->WMP->nowPlaying(), &NowPlaying::stationChanged, &context_,
                     [this](const StationChoice& station) {
                       if (!own_.contains(station.locator)) list_.append({station.name, station.locator});
                     });
  }
  qsizetype size() const { return list_.size(); }
  bool isEmpty() const { return list_.isEmpty(); }
  QStringList last() const { return list_.last(); }

 private:
  QStringList own_;
  QList<QStringList> list_;
  QObject context_;
};

constexpr int kWaitMs = 15000;

// Where the rows' own addresses lead: nothing listens on the radio row's port, and the
// TV row's server answers 404.
struct Rows {
  QString radioLabel;
  QString tvLabel;
  QString radioTarget = StreamServer::refusedUrl() + u"/own.mp3"_s;
  QString tvTarget;
};

bool playing() { return Form1->WMP->state().state == PlayerState::Playing; }
bool failed() { return Form1->WMP->state().state == PlayerState::Failed; }

}  // namespace

class BuiltinRowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> streams_;
  std::unique_ptr<DirectoryServer> directory_;
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<Harness> harness_;
  Catalogue catalogue_;
  Rows rows_;

  // The program with one radio row, one TV row and one camera, on the local directory.
  void start(const QString& radioLabel, const QString& tvLabel) {
    rows_.radioLabel = radioLabel;
    rows_.tvLabel = tvLabel;
    rows_.tvTarget = streams_->url(u"/own-tv.asf"_s);
    catalogue_.radio = {{}, {radioLabel, rows_.radioTarget}};
    catalogue_.tv = {{}, {tvLabel, rows_.tvTarget}};
    catalogue_.cameras = {{}, {u"1. Камера"_s, streams_->url(u"/radio.mp3"_s)}};
    catalogue_.elite = {{}};
    catalogue_.reserve = {{}};
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = home_->filePath(u"out.wav"_s);
    options.catalogue = &catalogue_;
    harness_ = std::make_unique<Harness>(options);
    harness_->start();
    QTRY_VERIFY(Form1->directoryFallback()->kept()->isLoaded());
  }

  void keep(const QString& label, const QString& row, const QString& url, int ageDays) {
    stations::RowMatch match{u"radio"_s, label, row, {}, QDateTime::currentDateTimeUtc().addDays(-ageDays)};
    match.station.name = u"Збережена"_s;
    match.station.url = url;
    QVERIFY(stations::saveRowMatches(stations::rowMatchesPath(), {match}));
  }

  QString keptUrl(const QString& list, const QString& label, const QString& row) const {
    const std::optional<Station> kept = Form1->directoryFallback()->kept()->find(list, label, row);
    return kept ? kept->url : QString();
  }

 private Q_SLOTS:
  void init() {
    streams_ = std::make_unique<StreamServer>();
    directory_ = std::make_unique<DirectoryServer>();
    home_ = std::make_unique<QTemporaryDir>();
    qputenv("KVELORA_RADIO_BROWSER", directory_->base().toUtf8());
    qputenv("KVELORA_TV_PLAYLIST", directory_->tvPlaylistUrl().toUtf8());
    qputenv("XDG_CACHE_HOME", home_->filePath(u"cache"_s).toUtf8());
  }
  void cleanup() {
    harness_.reset();
    qunsetenv("KVELORA_RADIO_BROWSER");
    qunsetenv("KVELORA_TV_PLAYLIST");
    qunsetenv("XDG_CACHE_HOME");
    directory_.reset();
    streams_.reset();
    home_.reset();
  }

  void ownAddressFails_data() {
    QTest::addColumn<bool>("tv");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Listings>("listed");  // a listing's url: a path on the stream server, or empty for a dead one
    QTest::addColumn<bool>("directoryDown");
    QTest::addColumn<QString>("plays");  // the path that plays, empty when the error stands
    QTest::addColumn<bool>("hint");

    QTest::newRow("label spelled differently")
        << false << u"16. Хіт ФМ"_s << Listings{{u"Хіт FM Rock"_s, {}, 900}, {u"Хіт FM"_s, u"/tone.mp3"_s, 100}}
        << false << u"/tone.mp3"_s << false;
    QTest::newRow("radio: only a look-alike, in another script")
        << false << u"3. Ciті ФМ"_s << Listings{{u"Сіті FM"_s, u"/tone.mp3"_s, 10}} << false << u"/tone.mp3"_s << false;
    QTest::newRow("TV: only a look-alike")
        << true << u"4. HTH"_s << Listings{{u"НТН (576p)"_s, u"/bars.asf"_s}} << false << u"/bars.asf"_s << false;
    QTest::newRow("several: the most played that works") << false << u"19. Радіо Рокс"_s
                                                         << Listings{{u"Радіо Рокс Балади"_s, {}, 900},
                                                                     {u"Радіо Рокс"_s, {}, 800, 0, false},
                                                                     {u"РАДІО РОКС"_s, {}, 50, 500},
                                                                     {u"Радіо Рокс"_s, u"/tone.mp3"_s, 300}}
                                                         << false << u"/tone.mp3"_s << false;
    QTest::newRow("TV several: the one always on")
        << true << u"17. СТБ"_s << Listings{{u"СТБ (1080p) [Not 24/7]"_s, {}}, {u"СТБ (576p)"_s, u"/bars.asf"_s}}
        << false << u"/bars.asf"_s << false;
    QTest::newRow("only a name that resembles the label")
        << false << u"19. Радіо Рокс"_s << Listings{{u"Радіо Рокс Балади"_s, u"/tone.mp3"_s, 900}} << false << QString()
        << true;
    QTest::newRow("TV: no such channel") << true << u"4. HTH"_s << Listings{{u"НТН Плюс"_s, u"/bars.asf"_s}} << false
                                         << QString() << true;
    QTest::newRow("radio directory down")
        << false << u"16. Хіт ФМ"_s << Listings{{u"Хіт FM"_s, u"/tone.mp3"_s}} << true << QString() << false;
    QTest::newRow("TV directory down") << true << u"4. HTH"_s << Listings{{u"НТН"_s, u"/bars.asf"_s}} << true
                                       << QString() << false;
  }
  void ownAddressFails() {
    QFETCH(bool, tv);
    QFETCH(QString, label);
    QFETCH(Listings, listed);
    QFETCH(bool, directoryDown);
    QFETCH(QString, plays);
    QFETCH(bool, hint);
    for (DirectoryServer::Listing& l : listed)
      if (!l.url.isEmpty()) l.url = streams_->url(l.url);
    if (tv)
      directory_->setTvChannels(listed);
    else
      directory_->setRadioStations(listed);
    if (directoryDown) directory_->setFault(DirectoryServer::Fault::serverError);
    start(tv ? u"1. Радіо"_s : label, tv ? label : u"1. Канал"_s);
    Chosen chosen({tv ? rows_.tvTarget : rows_.radioTarget});
    QSignalSpy looked(Form1->directoryFallback()->lookup(), &RowLookup::finished);
    const QString own = tv ? rows_.tvTarget : rows_.radioTarget;

    chooseRow(tv ? Form1->sComboBox3 : Form1->sComboBox2, 1);
    QCOMPARE(Form1->WMP->URL(), own);  // the row's own address first
    QVERIFY(looked.wait(kWaitMs));
    QVERIFY(!directory_->requests().isEmpty());

    if (!plays.isEmpty()) {
      const QString stream = streams_->url(plays);
      QCOMPARE(Form1->WMP->URL(), stream);
      QTRY_VERIFY_WITH_TIMEOUT(playing(), kWaitMs);
      QCOMPARE(chosen.size(), 1);  // the row's label names the directory's stream
      QCOMPARE(chosen.last().at(0), label);
      QCOMPARE(chosen.last().at(1), stream);
      QTRY_COMPARE(keptUrl(tv ? u"tv"_s : u"radio"_s, label, own), stream);
      QVERIFY(!Form1->sLabel4->text().contains(TForm1::kCatalogueHint));
      return;
    }
    // The error stands, in the player's words, with the hint after it when the directory answered.
    QTRY_VERIFY_WITH_TIMEOUT(failed(), kWaitMs);
    QTest::qWait(200);  // a wrong play would have started by now
    QCOMPARE(Form1->WMP->URL(), own);
    QVERIFY(chosen.isEmpty());
    const QString status = Form1->WMP->status();
    QVERIFY(status.startsWith(u"Помилка"_s));
    QCOMPARE(Form1->sLabel4->text(), hint ? status + u". "_s + TForm1::kCatalogueHint : status);
    QCOMPARE(Form1->CoolTrayIcon1->Hint().contains(TForm1::kCatalogueHint), hint);
    QCOMPARE(keptUrl(tv ? u"tv"_s : u"radio"_s, label, own), QString());
  }

  // A kept match plays at once where it can: fresh, and for the row as it is now.
  void keptMatch_data() {
    QTest::addColumn<QString>("keptPath");  // on the stream server; empty: where nothing listens
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<bool>("sameRowAddress");
    QTest::addColumn<bool>("atOnce");  // the kept stream is set with the choice, no directory asked
    QTest::newRow("kept match plays at once") << u"/radio.mp3"_s << 1 << true << true;
    QTest::newRow("kept match gone stale: looked up again") << QString() << 1 << true << false;
    QTest::newRow("kept match too old: looked up again") << u"/radio.mp3"_s << 40 << true << false;
    QTest::newRow("the row's address changed: looked up again") << u"/radio.mp3"_s << 1 << false << false;
  }
  void keptMatch() {
    QFETCH(QString, keptPath);
    QFETCH(int, ageDays);
    QFETCH(bool, sameRowAddress);
    QFETCH(bool, atOnce);
    const QString label = u"16. Хіт ФМ"_s;
    const QString keptStream =
        keptPath.isEmpty() ? StreamServer::refusedUrl() + u"/kept.mp3"_s : streams_->url(keptPath);
    keep(label, sameRowAddress ? rows_.radioTarget : u"http://old.example/"_s, keptStream, ageDays);
    directory_->setRadioStations({{u"Хіт FM"_s, streams_->url(u"/tone.mp3"_s), 10}});
    start(label, u"1. Канал"_s);
    Chosen chosen({rows_.radioTarget});

    chooseRow(Form1->sComboBox2, 1);
    const QString expected = atOnce ? keptStream : streams_->url(u"/tone.mp3"_s);
    if (atOnce) QCOMPARE(Form1->WMP->URL(), keptStream);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->WMP->URL(), expected, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(playing(), kWaitMs);
    QCOMPARE(chosen.last().at(0), label);
    QCOMPARE(chosen.last().at(1), expected);
    QCOMPARE(directory_->requests().isEmpty(), atOnce);
    QTRY_COMPARE(keptUrl(u"radio"_s, label, rows_.radioTarget), expected);
  }

  // The whole way: the first choice asks the directory, the next plays the kept match
  // without asking; both times MPRIS names the stream by the row's label.
  void secondChoiceNeedsNoDirectory() {
    const QString stream = streams_->url(u"/tone.mp3"_s);
    directory_->setRadioStations({{u"Хіт FM"_s, stream, 10}});
    start(u"16. Хіт ФМ"_s, u"1. Канал"_s);
    const std::unique_ptr<MprisService> mpris = startMprisOn(QDBusConnection(u"no bus"_s));
    const auto title = [&] { return mpris->metadata().value(u"xesam:title"_s).toString(); };
    chooseRow(Form1->sComboBox2, 1);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->WMP->URL(), stream, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(playing(), kWaitMs);
    QCOMPARE(title(), u"16. Хіт ФМ"_s);
    QTRY_COMPARE(keptUrl(u"radio"_s, u"16. Хіт ФМ"_s, rows_.radioTarget), stream);
    const qsizetype asked = directory_->requests().size();

    chooseRow(Form1->sComboBox1, 1);  // something else plays meanwhile
    QTRY_VERIFY_WITH_TIMEOUT(playing(), kWaitMs);
    chooseRow(Form1->sComboBox2, 1);
    QCOMPARE(Form1->WMP->URL(), stream);
    QTRY_VERIFY_WITH_TIMEOUT(playing(), kWaitMs);
    QCOMPARE(title(), u"16. Хіт ФМ"_s);
    // One search more would be the directory asked again; a click count is allowed.
    QStringList searches = directory_->requests().mid(asked);
    searches.removeIf([](const QString& path) { return !path.startsWith(u"/json/stations/search"_s); });
    QCOMPARE(searches, QStringList());
  }

  // Another choice while the directory is asked: its answer changes nothing.
  void newChoiceCancelsLookup() {
    directory_->setRadioStations({{u"Хіт FM"_s, streams_->url(u"/tone.mp3"_s), 10}});
    directory_->setAnswerDelay(1500);
    start(u"16. Хіт ФМ"_s, u"1. Канал"_s);
    Chosen chosen({rows_.radioTarget, streams_->url(u"/radio.mp3"_s)});
    chooseRow(Form1->sComboBox2, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!directory_->requests().isEmpty(), kWaitMs);
    QVERIFY(Form1->directoryFallback()->lookup()->isBusy());
    chooseRow(Form1->sComboBox1, 1);
    const QString camera = streams_->url(u"/radio.mp3"_s);
    QCOMPARE(Form1->WMP->URL(), camera);
    QTest::qWait(2500);  // the directory's answer has come by now
    QCOMPARE(Form1->WMP->URL(), camera);
    QVERIFY(chosen.isEmpty());
    QVERIFY(!Form1->directoryFallback()->lookup()->isBusy());
  }
};

QTEST_MAIN(BuiltinRowsTest)
#include "test_builtin_rows.moc"
