// The one record of what plays: every way of choosing a station makes one call that
// names it and sets the locator once (a channel list's row, the stations window, the
// start-up channel named from the lists or the favourites), and the record follows
// the player's status, song title and volume with typed signals.
#include <QFile>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include "catalogue/Catalogue.h"
#include "platform/Controls.h"
#include "platform/Cp1251.h"
#include "player/NowPlaying.h"
#include "support/Harness.h"
#include "support/UserActions.h"
#include "windows/Unit1.h"
#include "windows/stations/StationsWindow.h"

namespace {

// kRow is the only radio row's locator in the catalogue below; kFavourite is the locator both in
// the favourites file and in the stations window's choice, so those two ways differ only in name,
// logo and encoding.
const QString kRow = QStringLiteral("http://radio.test/hit.mp3");
const QString kFavourite = QStringLiteral("http://radio.test/favourite.mp3");

// The harness reads this settings.ini from its folder, so it has to be written before start(). It
// uses CP1251 with CRLF lines, a section "Інше" and the key "Канал при запуску:" holding the
// start-up locator.
void writeStartupChannel(const QString& folder, const QString& locator) {
  QFile file(folder + QStringLiteral("settings.ini"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(cp1251::encode(QStringLiteral("[Інше]\r\nКанал при запуску:=") + locator + QStringLiteral("\r\n")));
}

// A one-entry M3U in UTF-8 whose logo (f.png) and title-encoding (koi8-u) are the values the
// start-up favourite row expects back in the record.
void writeFavourites(const QString& folder) {
  QFile file(folder + StationsWindow::kFavouritesFile);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("#EXTM3U\n#EXTINF:-1 tvg-logo=\"https://logo.test/f.png\" title-encoding=\"koi8-u\","
                            "Улюблене радіо\n")
                 .toUtf8() +
             kFavourite.toUtf8() + "\n");
}

}  // namespace

class NowPlayingTest : public QObject {
  Q_OBJECT

  Catalogue catalogue_;

 private Q_SLOTS:
  // Each list begins with an empty entry, so the one radio station sits at index 1, the row that
  // chooseRow(Form1->sComboBox2, 1) picks.
  void initTestCase() {
    catalogue_.tv = {{}};
    catalogue_.radio = {{}, {QStringLiteral("16. Хіт ФМ"), kRow}};
    catalogue_.cameras = {{}};
    catalogue_.elite = {{}};
    catalogue_.reserve = {{}};
  }

  void everyChoiceNamesTheStationAndSetsItOnce_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("logo");
    QTest::addColumn<int>("encoding");
    // Encodings travel as int because the column is typed int. Rows with no source of their own
    // expect Auto.
    const int automatic = int(titles::Encoding::Auto);
    QTest::newRow("radio row") << "row"
                               << "16. Хіт ФМ" << kRow << "" << automatic;
    // This row shares kFavourite with the favourites file but expects c.png and Windows1251, not
    // f.png and KOI8-U, so the record has to take them from the choice and not from the
    // favourites.
    QTest::newRow("stations window") << "window"
                                     << "Радіо з каталогу" << kFavourite << "https://logo.test/c.png"
                                     << int(titles::Encoding::Windows1251);
    QTest::newRow("start-up channel that is a row") << "startup-row"
                                                    << "16. Хіт ФМ" << kRow << "" << automatic;
    QTest::newRow("start-up channel that is a favourite")
        << "startup-favourite"
        << "Улюблене радіо" << kFavourite << "https://logo.test/f.png" << int(titles::Encoding::Koi8U);
    // A locator found in neither the lists nor the favourites still plays, under an empty name
    // with no logo.
    QTest::newRow("start-up channel known nowhere") << "startup-unknown"
                                                    << ""
                                                    << "http://radio.test/unknown.mp3"
                                                    << "" << automatic;
  }
  // Start-up ways write the channel before start() and make no further move. Row and window ways
  // choose after start-up, with the recorded calls cleared first. Every way then expects the same
  // record and exactly one write of the locator.
  void everyChoiceNamesTheStationAndSetsItOnce() {
    QFETCH(QString, way);
    QFETCH(QString, name);
    QFETCH(QString, locator);
    QFETCH(QString, logo);
    QFETCH(int, encoding);
    Harness::Options options;
    options.catalogue = &catalogue_;
    Harness harness(options);
    if (way.startsWith(QLatin1String("startup"))) writeStartupChannel(harness.folder(), locator);
    writeFavourites(harness.folder());
    harness.start();
    RecordingPlayer* player = harness.player();
    const NowPlaying* record = player->nowPlaying();
    if (way == QLatin1String("row")) {
      player->calls.clear();
      chooseRow(Form1->sComboBox2, 1);
    } else if (way == QLatin1String("window")) {
      player->calls.clear();
      Form1->playStation(StationChoice{name, locator, {}, logo, titles::Encoding(encoding)});
    }
    // QTRY_COMPARE waits until the record shows the name, since a start-up choice may land after
    // start() returns.
    QTRY_COMPARE(record->station().name, name);
    QCOMPARE(record->station().locator, locator);
    QCOMPARE(record->station().logo, logo);
    QCOMPARE(int(record->station().titleEncoding), encoding);
    QVERIFY(record->stationSince().isValid());
    QCOMPARE(player->urlWrites(), 1);
    QCOMPARE(player->URL(), locator);
    QVERIFY(harness.errors.isEmpty());
  }

  // The record follows the player: the state and the song title with their times, the
  // volume, and a locator set by other means than a choice (the stop button's empty one).
  void followsThePlayer() {
    Harness::Options options;
    options.catalogue = &catalogue_;
    Harness harness(options);
    harness.start();
    RecordingPlayer* player = harness.player();
    const NowPlaying* record = player->nowPlaying();
    QSignalSpy titles(record, &NowPlaying::titleChanged);
    QSignalSpy states(record, &NowPlaying::stateChanged);
    QSignalSpy stations(record, &NowPlaying::stationChanged);
    QSignalSpy volumes(record, &NowPlaying::volumeChanged);
    chooseRow(Form1->sComboBox2, 1);
    QCOMPARE(stations.count(), 1);

    // The player double is given a Playing state with a title, then reports a status so the record
    // reads it back.
    player->stateValue.state = PlayerState::Playing;
    player->stateValue.title = QStringLiteral("Гурт — Пісня");
    player->reportStatus(QStringLiteral("Відтворення: Гурт — Пісня"));
    QCOMPARE(record->state().state, PlayerState::Playing);
    QCOMPARE(record->title(), QStringLiteral("Гурт — Пісня"));
    QCOMPARE(titles.count(), 1);
    QVERIFY(record->titleSince().isValid());
    // Reporting the identical status again must not raise titleChanged, so the count stays at 1.
    player->reportStatus(QStringLiteral("Відтворення: Гурт — Пісня"));  // the same again: no news
    QCOMPARE(titles.count(), 1);

    Form1->sTrackBar1->setValue(30);
    QCOMPARE(record->volume(), 30);
    QVERIFY(!volumes.isEmpty());

    // Stop empties the player's locator without a choice. The status is then reset to a default
    // Stopped one, so the record ends with no station, no title and a Stopped state.
    Form1->sBitBtn4->click();  // stop: the locator is emptied
    player->stateValue = PlayerStatus();
    player->stateValue.state = PlayerState::Stopped;
    player->reportStatus(QStringLiteral("Зупинено"));
    QCOMPARE(record->station().locator, QString());
    QCOMPARE(record->station().name, QString());
    QCOMPARE(record->title(), QString());
    QCOMPARE(record->state().state, PlayerState::Stopped);
    // At least the Playing and Stopped changes above, so two or more.
    QVERIFY(states.count() >= 2);
  }
};

QTEST_MAIN(NowPlayingTest)
#include "test_now_playing.moc"
