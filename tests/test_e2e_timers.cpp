// The real program rings the alarm its timers.ini sets: at the minute set it plays the
// station (the tone reaches its sound file) with nothing playing before; the tray
// menu's last item then snoozes it (the sound stops), and once snoozed the menu's last
// item stops it, which turns the single alarm off in timers.ini. The station is what
// the next start plays; the alarm's own sound never is.
#include <QtTest>

#include "platform/Cp1251.h"
#include "support/ProgramRun.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/TestFiles.h"
#include "support/WavTone.h"
#include "support/XDesktop.h"
#include "timers/TimerSettings.h"

using namespace xdesktop;

namespace {

const QString kMainTitle = QStringLiteral("Kvelora 1.3");

QString startUpChannel(const QString& folder) {
  const QString text = cp1251::decode(fileBytes(folder + QStringLiteral("settings.ini")));
  const QString key = QStringLiteral("Канал при запуску:=");
  const qsizetype at = text.indexOf(key);
  return at < 0 ? QStringLiteral("<no key>") : text.mid(at + key.size()).section(u'\r', 0, 0);
}

double toneSeconds(const QString& wav) {
  const WavTone tone = WavTone::measure(wav, 1000);
  return tone.share > 0.8 ? tone.seconds : 0.0;
}

// The program's popup menu: a shown window of it, not the main window nor the icon.
Window menuOf(const ProgramRun& program, Window main) {
  const QRect icon = trayIcon(QStringLiteral("kvelora"));
  for (const Window window : visibleWindowsOf(program.processId())) {
    const QRect rect = geometry(window);
    if (window != main && rect != icon && rect.height() >= 100 && rect.height() <= 500) return window;
  }
  return 0;
}

}  // namespace

class TimersEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void alarmRingsAndIsAnsweredFromTheTray() {
    StreamServer streams;
    const QString station = streams.url(QStringLiteral("/tone.mp3"));
    ProgramRun program;
    const QString wav = program.folder() + QStringLiteral("out.wav");
    silenceProgram(program.environment(), wav);
    // The next whole minute at least 25 s away: the program starts well before it.
    QDateTime at = QDateTime::currentDateTime().addSecs(25);
    at = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute())).addSecs(60);
    TimerSettingsData data;
    data.alarm.on = true;
    data.alarm.time = at.time();
    data.alarm.stationName = QStringLiteral("Тон");
    data.alarm.stationUrl = station;
    data.alarm.level = 80;
    data.alarm.riseSeconds = AlarmSetting::kMinRiseSeconds;
    QVERIFY(TimerSettings::write(program.folder() + TimerSettings::kFileName, data));

    QVERIFY(program.start());
    const QString main = program.waitForWindow(kMainTitle, 30000);
    QVERIFY2(!main.isEmpty(), "the main window did not appear");
    QTRY_VERIFY_WITH_TIMEOUT(trayIcon(QStringLiteral("kvelora")).isValid(), 40000);
    QVERIFY(QDateTime::currentDateTime() < at);
    QCOMPARE(toneSeconds(wav), 0.0);  // nothing plays before the alarm

    // Rung at its minute: the tone plays, rising over 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(toneSeconds(wav) > 2.0, int(QDateTime::currentDateTime().msecsTo(at)) + 30000);
    QVERIFY(QDateTime::currentDateTime() >= at);

    // The tray menu's last item snoozes it.
    const Window mainWindow = main.toULong();
    click(trayIcon(QStringLiteral("kvelora")).center(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(menuOf(program, mainWindow) != 0, 10000);
    QRect menu = geometry(menuOf(program, mainWindow));
    click(QPoint(menu.center().x(), menu.bottom() - 8), 1);
    QTest::qWait(1500);
    const double snoozed = toneSeconds(wav);
    QTest::qWait(2500);
    QCOMPARE(toneSeconds(wav), snoozed);
    QVERIFY(TimerSettings::read(program.folder() + TimerSettings::kFileName).alarm.on);

    // Snoozed, the menu ends with "Вимкнути будильник": the alarm is done.
    QTRY_VERIFY_WITH_TIMEOUT(menuOf(program, mainWindow) == 0, 5000);
    click(trayIcon(QStringLiteral("kvelora")).center(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(menuOf(program, mainWindow) != 0, 10000);
    menu = geometry(menuOf(program, mainWindow));
    click(QPoint(menu.center().x(), menu.bottom() - 8), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!TimerSettings::read(program.folder() + TimerSettings::kFileName).alarm.on, 10000);

    QVERIFY(dismiss(main, QStringLiteral("alt+F4")));
    QVERIFY2(program.waitForExit(), program.standardError().right(3000).constData());
    QCOMPARE(startUpChannel(program.folder()), station);
  }
};

QTEST_MAIN(TimersEndToEnd)
#include "test_e2e_timers.moc"
