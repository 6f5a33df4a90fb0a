// The real program records a radio station as a user would: an address played from
// the stations window, Ctrl+R in the main window, a title change, Ctrl+R again. Each
// song lands in the portable build's "recordings" folder, named from the station and
// its title, decodes cleanly, and the station was asked for once.
#include <QDir>
#include <QtTest>

#include "support/AudioCheck.h"
#include "support/ProgramRun.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/XDesktop.h"

namespace {

const QString kMainTitle = QStringLiteral("Kvelora 1.3");
const QString kStationsTitle = QStringLiteral("Відкрити URL");

QStringList recordings(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files);
  names.sort();
  return names;
}

}  // namespace

class RecordingEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
    if (!audiocheck::available()) QSKIP("ffmpeg and ffprobe are needed (scripts/deps.sh test)");
  }

  void ctrlRRecordsSongs() {
    StreamServer streams;
    streams.setIcyTitle("Перша");
    ProgramRun program;
    silenceProgram(program.environment(), program.folder() + QStringLiteral("out.wav"));
    program.start();
    const QString main = program.waitForWindow(kMainTitle, 30000);
    QVERIFY2(!main.isEmpty(), "the main window did not appear");

    xdesktop::pressKeys(main, QStringLiteral("ctrl+u"));
    const QString stations = program.waitForWindow(kStationsTitle, 10000);
    QVERIFY2(!stations.isEmpty(), "the stations window did not appear");
    QTest::qWait(300);
    xdesktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
                       streams.url(QStringLiteral("/radio.mp3"))});
    xdesktop::pressKeys(stations, QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!streams.titleChanges().isEmpty(), 15000);
    QTest::qWait(1000);  // the title has reached the program

    const QString folder = program.folder() + QStringLiteral("recordings");
    xdesktop::pressKeys(main, QStringLiteral("ctrl+r"));
    QTRY_COMPARE_WITH_TIMEOUT(recordings(folder).size(), 1, 10000);
    QVERIFY(recordings(folder).first().endsWith(QStringLiteral(".mp3.part")));
    streams.setIcyTitle("Друга");
    QTRY_COMPARE_WITH_TIMEOUT(recordings(folder).size(), 2, 10000);
    QTest::qWait(1000);
    xdesktop::pressKeys(main, QStringLiteral("ctrl+r"));
    QTRY_VERIFY_WITH_TIMEOUT(recordings(folder).filter(QStringLiteral(".part")).isEmpty(), 10000);

    const QStringList names = recordings(folder);
    QCOMPARE(names.size(), 2);
    QVERIFY2(names[0].endsWith(QStringLiteral(" - Друга (обірвано).mp3")), qPrintable(names.join(u'|')));
    QVERIFY2(names[1].endsWith(QStringLiteral(" - Перша (з середини).mp3")), qPrintable(names.join(u'|')));
    for (const QString& name : names) QCOMPARE(audiocheck::decodeErrors(QDir(folder).filePath(name)), QString());
    QCOMPARE(streams.requests(), QStringList{QStringLiteral("/radio.mp3")});

    QVERIFY(xdesktop::dismiss(main, QStringLiteral("alt+F4")));
    QVERIFY(program.waitForExit());
    QCOMPARE(program.exitCode(), 0);
  }
};

QTEST_MAIN(RecordingEndToEnd)
#include "test_e2e_recording.moc"
