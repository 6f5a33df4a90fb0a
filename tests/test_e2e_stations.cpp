// The real program finds a station in a local Radio Browser, plays it (its tone
// reaches the sound file), counts the click, keeps it in the favourites, and after a
// restart plays it again from there; the address field plays a typed address. A
// built-in radio row whose own address is gone plays its station from the directory.
#include <QtTest>

#include "platform/Cp1251.h"
#include "support/DirectoryServer.h"
#include "support/ProgramRun.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/TestFiles.h"
#include "support/WavTone.h"
#include "support/XDesktop.h"

namespace {

const QString kMainTitle = QStringLiteral("Kvelora 1.3");
const QString kStationsTitle = QStringLiteral("Відкрити URL");

QString startUpChannel(const QString& folder) {
  const QString text = cp1251::decode(fileBytes(folder + QStringLiteral("settings.ini")));
  const QString key = QStringLiteral("Канал при запуску:=");
  const qsizetype at = text.indexOf(key);
  return at < 0 ? QStringLiteral("<no key>") : text.mid(at + key.size()).section(u'\r', 0, 0);
}

// Waits until the sound file holds at least a second of the 1 kHz tone.
bool heardTone(const QString& wav) {
  for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(250)) {
    const WavTone tone = WavTone::measure(wav, 1000);
    if (tone.seconds > 1.0 && tone.share > 0.8) return true;
  }
  return false;
}

}  // namespace

class StationsEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  // The built-in "16. Хіт ФМ" row, chosen with the mouse and the keyboard: its own host
  // does not resolve, the directory's "Хіт FM" plays, and that stream is the start-up
  // channel saved at exit.
  void builtInRowPlaysTheDirectorysStation() {
    StreamServer streams;
    DirectoryServer directory;
    const QString station = streams.url(QStringLiteral("/tone.mp3"));
    directory.setRadioStations({{QStringLiteral("Хіт FM"), station, 10}});
    ProgramRun program;
    const QString wav = program.folder() + QStringLiteral("out.wav");
    program.environment().insert(QStringLiteral("KVELORA_RADIO_BROWSER"), directory.base());
    program.environment().insert(QStringLiteral("KVELORA_NO_SKINS"), QStringLiteral("1"));  // a plain frame
    silenceProgram(program.environment(), wav);
    program.start();
    const QString main = program.waitForWindow(kMainTitle, 30000);
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    QTest::qWait(700);

    // The radio list sits at (336, 72) of the client area, which ends the window.
    const QRect window = xdesktop::geometry(main.toULong());
    const QPoint radioList(window.left() + 336 + 84, window.bottom() - 375 + 1 + 72 + 10);
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    xdesktop::click(radioList, 1);
    QTest::qWait(500);
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    for (int row = 0; row < 16; ++row) keys.append(QStringLiteral("Down"));
    keys.append(QStringLiteral("Return"));
    xdesktop::xdotool(keys);

    QTRY_VERIFY_WITH_TIMEOUT(!directory.requests().isEmpty(), 20000);
    QVERIFY2(directory.requests().first().startsWith(QStringLiteral("/json/stations/search")),
             qPrintable(directory.requests().join(u' ')));
    QVERIFY2(heardTone(wav), "the directory's station did not play");
    QVERIFY(xdesktop::dismiss(main, QStringLiteral("alt+F4")));
    QVERIFY(program.waitForExit());
    QCOMPARE(startUpChannel(program.folder()), station);
    QVERIFY(fileBytes(program.folder() + QStringLiteral("cache/kvelora/row-matches.json")).contains(station.toUtf8()));
  }

  void findPlayKeepAndPlayAgain() {
    StreamServer streams;
    DirectoryServer directory;
    const QString station = streams.url(QStringLiteral("/tone.mp3"));
    directory.setRadioStationUrl(station);
    ProgramRun program;
    const QString wav = program.folder() + QStringLiteral("out.wav");
    program.environment().insert(QStringLiteral("KVELORA_RADIO_BROWSER"),
                                 DirectoryServer::refusedBase() + u' ' + directory.base());  // the first is down
    program.environment().insert(QStringLiteral("XDG_CACHE_HOME"), program.folder() + QStringLiteral("cache"));
    silenceProgram(program.environment(), wav);
    program.start();
    const QString main = program.waitForWindow(kMainTitle, 30000);
    QVERIFY2(!main.isEmpty(), "the main window did not appear");

    xdesktop::pressKeys(main, QStringLiteral("ctrl+u"));
    const QString stations = program.waitForWindow(kStationsTitle, 10000);
    QVERIFY2(!stations.isEmpty(), "the stations window did not appear");
    QTest::qWait(500);
    QVERIFY(directory.requests().isEmpty());  // nothing asked before the catalogue is opened

    xdesktop::pressKeys(stations, QStringLiteral("ctrl+Tab"));
    QTRY_VERIFY_WITH_TIMEOUT(!directory.requests().isEmpty(), 10000);
    QVERIFY(directory.requests().first().startsWith(QStringLiteral("/json/stations/search")));
    // The first result plays with Down and Enter once the results are shown; keys sent
    // while the answer is still on its way are tried again.
    for (int attempt = 0; attempt < 4 && directory.clicks().isEmpty(); ++attempt) {
      QTest::qWait(1000);
      xdesktop::pressKeys(stations, QStringLiteral("Down"));
      xdesktop::pressKeys(stations, QStringLiteral("Return"));
      for (QDeadlineTimer played(4000); !played.hasExpired() && directory.clicks().isEmpty();) QTest::qWait(100);
    }
    QVERIFY2(!directory.clicks().isEmpty(), "no station was played from the results");
    QVERIFY2(heardTone(wav), "the station's tone did not play");
    xdesktop::pressKeys(stations, QStringLiteral("ctrl+d"));
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(program.folder() + QStringLiteral("favourites.m3u")).contains(station.toUtf8()),
                             10000);

    QVERIFY(xdesktop::dismiss(main, QStringLiteral("alt+F4")));
    QVERIFY(program.waitForExit());
    QCOMPARE(startUpChannel(program.folder()), station);

    // Next run: nothing plays at start, then the favourite plays from its page.
    QFile::remove(program.folder() + QStringLiteral("settings.ini"));
    QFile::remove(wav);
    program.start();
    const QString main2 = program.waitForWindow(kMainTitle, 30000);
    QVERIFY(!main2.isEmpty());
    xdesktop::pressKeys(main2, QStringLiteral("ctrl+u"));
    const QString stations2 = program.waitForWindow(kStationsTitle, 10000);
    QVERIFY(!stations2.isEmpty());
    // "Обране", back from the first page past the pages after it: "Записи", "Історія" and the timers' two.
    for (int page = 0; page < 5; ++page) xdesktop::pressKeys(stations2, QStringLiteral("ctrl+shift+Tab"));
    QTest::qWait(300);
    xdesktop::pressKeys(stations2, QStringLiteral("Return"));
    QVERIFY2(heardTone(wav), "the favourite did not play after a restart");

    // An address typed into the address field plays too.
    // "Адреса", on past the recordings', the history's and the timers' pages and round to the first.
    for (int page = 0; page < 5; ++page) xdesktop::pressKeys(stations2, QStringLiteral("ctrl+Tab"));
    const QString typed = streams.url(QStringLiteral("/radio.mp3"));
    xdesktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), typed});
    xdesktop::pressKeys(stations2, QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(streams.requests().contains(QStringLiteral("/radio.mp3")), 10000);
    QVERIFY(xdesktop::dismiss(main2, QStringLiteral("alt+F4")));
    QVERIFY(program.waitForExit());
    QCOMPARE(startUpChannel(program.folder()), typed);
  }
};

QTEST_MAIN(StationsEndToEnd)
#include "test_e2e_stations.moc"
