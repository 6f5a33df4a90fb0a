// The real program as a screen reader reads it: over AT-SPI, on an accessibility bus
// of the test's own, with all five windows shown, no control may be unnamed or out
// of the keyboard's reach, and every title-bar button must be named and pressable.
// The reading is tests/tools/atspi_audit.py, with python3-pyatspi, as Orca reads it.
#include <QProcess>
#include <QtTest>

#include "support/ProgramRun.h"
#include "support/SessionBus.h"

class AccessibilityEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void everyControlIsNamedAndReachable() {
    SessionBus bus;
    QVERIFY2(!bus.address().isEmpty(), "dbus-daemon did not start");
    // The accessibility bus the desktop would start, on the test's session bus.
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    launcher.setProcessEnvironment(environment);
    launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    QVERIFY2(launcher.waitForStarted(), "at-spi-bus-launcher did not start (package at-spi2-core)");

    ProgramRun program;
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    program.environment().insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    program.start();
    QVERIFY2(!program.waitForWindow(QStringLiteral("Kvelora 1.3"), 30000).isEmpty(), "the main window did not appear");

    const SessionBus::Result audit = bus.run(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(QT_TESTCASE_SOURCEDIR "/tools/atspi_audit.py"), QStringLiteral("Kvelora"), QStringLiteral("5")},
        90000);
    qInfo("%s", qPrintable(audit.out));
    QVERIFY2(audit.exitCode == 0, qPrintable(audit.out + u'\n' + audit.err));

    launcher.terminate();
    launcher.waitForFinished(3000);
  }
};

QTEST_MAIN(AccessibilityEndToEnd)
#include "test_e2e_accessibility.moc"
