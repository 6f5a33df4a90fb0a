// The real program on a private session bus, driven by playerctl and gdbus as a
// desktop's media keys and sound menu drive it: the start-up channel plays and is
// the track, pause, play and stop act on it, Raise brings the minimised window
// back and, at its first call every time, the window hidden in the tray; Quit ends
// the program with its settings written. With no session bus the program starts
// all the same.
#include <QtTest>

#include "platform/Cp1251.h"
#include "support/ProgramRun.h"
#include "support/SessionBus.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/XDesktop.h"

namespace {

const QString kTitle = QStringLiteral("Kvelora 1.3");

// settings.ini with only these lines, as the program itself writes them.
void writeSettings(const QString& folder, const QString& lines) {
  QFile file(folder + QStringLiteral("settings.ini"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(cp1251::encode(lines));
}

void writeStartUpChannel(const QString& folder, const QString& locator) {
  writeSettings(folder, QStringLiteral("[Інше]\r\nКанал при запуску:=") + locator + QStringLiteral("\r\n"));
}

QString startUpChannel(const QString& folder) {
  QFile file(folder + QStringLiteral("settings.ini"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no settings.ini>");
  const QString text = cp1251::decode(file.readAll());
  const QString key = QStringLiteral("Канал при запуску:=");
  const qsizetype at = text.indexOf(key);
  return at < 0 ? QStringLiteral("<no key>") : text.mid(at + key.size()).section(u'\r', 0, 0);
}

// A key's value in the desktop entry the package installs.
QString desktopEntryValue(const QString& key) {
  QFile file(QStringLiteral(KVELORA_DESKTOP_FILE));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no desktop file>");
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
  }
  return QStringLiteral("<no key>");
}

}  // namespace

class MprisEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void desktopControlsTheProgram() {
    SessionBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
    StreamServer server;
    server.setIcyTitle("Гурт - Пісня");
    const QString locator = server.url(QStringLiteral("/radio.mp3"));
    ProgramRun program;
    writeStartUpChannel(program.folder(), locator);
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    silenceProgram(program.environment(), program.folder() + QStringLiteral("out.wav"));
    program.start();
    const QString window = program.waitForWindow(kTitle, 30000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTRY_VERIFY2(program.standardError().contains("MPRIS registered"), program.standardError().constData());
    // The desktop entry finds the running program by its windows' class.
    const QString wmClass =
        xdesktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
    QCOMPARE(wmClass.trimmed(), QStringLiteral("WM_CLASS(STRING) = \"kvelora\", \"") +
                                    desktopEntryValue(QStringLiteral("StartupWMClass")) + u'"');

    // The start-up channel is the track, named by its locator, with the stream's title.
    QTRY_COMPARE_WITH_TIMEOUT(bus.playerctl({QStringLiteral("status")}).out, QStringLiteral("Playing"), 20000);
    QCOMPARE(bus.playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}).out, locator);
    QTRY_COMPARE_WITH_TIMEOUT(bus.playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:artist")}).out,
                              QStringLiteral("Гурт - Пісня"), 20000);
    QCOMPARE(bus.playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}).exitCode, 0);

    const QStringList commands{QStringLiteral("pause"), QStringLiteral("play"), QStringLiteral("stop")};
    const QStringList statuses{QStringLiteral("Paused"), QStringLiteral("Playing"), QStringLiteral("Stopped")};
    for (qsizetype i = 0; i < commands.size(); ++i) {
      QCOMPARE(bus.playerctl({commands[i]}).exitCode, 0);
      QTRY_COMPARE_WITH_TIMEOUT(bus.playerctl({QStringLiteral("status")}).out, statuses[i], 15000);
    }
    QCOMPARE(bus.playerctl({QStringLiteral("volume"), QStringLiteral("0.2")}).exitCode, 0);
    QCOMPARE(bus.playerctl({QStringLiteral("volume")}).out.toDouble(), 0.2);

    // Raise is the tray's "Показати": the minimised window comes back.
    const xdesktop::Window id = window.toULong();
    xdesktop::xdotool({QStringLiteral("windowminimize"), window});
    QTRY_COMPARE_WITH_TIMEOUT(xdesktop::wmState(id), QStringLiteral("Iconic"), 5000);
    QCOMPARE(bus.callMpris(QStringLiteral("org.mpris.MediaPlayer2.Raise")).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(xdesktop::wmState(id), QStringLiteral("Normal"), 5000);
    QVERIFY(xdesktop::viewable(id));

    // Quit closes the main window: the program ends and writes its settings; the
    // stop from the bus kept the channel, so the next start plays it again.
    QCOMPARE(bus.callMpris(QStringLiteral("org.mpris.MediaPlayer2.Quit")).exitCode, 0);
    QVERIFY(program.waitForExit(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(startUpChannel(program.folder()), locator);
  }

  // With minimising to the tray on, the window's own minimise button hides it in the
  // tray; one Raise shows it again, round after round, and it stays shown.
  void raiseShowsTheWindowFromTheTray() {
    SessionBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
    ProgramRun program;
    writeSettings(program.folder(), QStringLiteral("[Налаштування]\r\nЗгортання в трей:=1\r\n"));
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program.start();
    const QString window = program.waitForWindow(kTitle, 30000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTRY_VERIFY2(program.standardError().contains("MPRIS registered"), program.standardError().constData());
    const xdesktop::Window id = window.toULong();
    const QRect outer = xdesktop::geometry(id);
    const QPoint minimise(outer.right() - 36, outer.top() + 13);  // on the window's own title bar
    auto shown = [id] { return xdesktop::viewable(id) && xdesktop::wmState(id) == QStringLiteral("Normal"); };
    for (int round = 1; round <= 6; ++round) {
      const QByteArray context = "round " + QByteArray::number(round);
      xdesktop::click(minimise, 1);
      QTRY_VERIFY2_WITH_TIMEOUT(xdesktop::wmState(id) == QStringLiteral("withdrawn") && !xdesktop::viewable(id),
                                context.constData(), 5000);
      QCOMPARE(bus.callMpris(QStringLiteral("org.mpris.MediaPlayer2.Raise")).exitCode, 0);
      QTRY_VERIFY2_WITH_TIMEOUT(shown(), context.constData(), 5000);
      QTest::qWait(500);  // not sent back to the tray a moment later
      QVERIFY2(shown(), context.constData());
    }
    QCOMPARE(bus.callMpris(QStringLiteral("org.mpris.MediaPlayer2.Quit")).exitCode, 0);
    QVERIFY(program.waitForExit(30000));
    QCOMPARE(program.exitCode(), 0);
  }

  // No session bus: the program starts, says why the desktop cannot reach it, and
  // ends as usual.
  void startsWithoutASessionBus() {
    ProgramRun program;
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                 QStringLiteral("unix:path=") + program.folder() + QStringLiteral("no-bus"));
    program.start();
    const QString window = program.waitForWindow(kTitle, 30000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTRY_VERIFY2(program.standardError().contains("MPRIS not registered"), program.standardError().constData());
    QVERIFY(program.standardError().contains("no session bus"));
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QTest::qWait(300);
    xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
    QVERIFY(program.waitForExit(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(program.folder() + QStringLiteral("settings.ini")));
  }
};

QTEST_MAIN(MprisEndToEnd)
#include "test_e2e_mpris.moc"
