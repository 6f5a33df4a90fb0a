// The real program started as on a Wayland desktop that also runs XWayland: it runs on
// X11, where it can place its windows and dock in the tray, without trying Wayland
// first; a platform the user chose is kept. Needs qt6-wayland installed, so that Qt
// would otherwise pick Wayland.
#include <QtTest>

#include "support/ProgramRun.h"

class WaylandEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void platform_data() {
    QTest::addColumn<QString>("chosenByUser");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("Wayland session") << QString() << QByteArray("xcb");
    QTest::newRow("the user chose offscreen") << QStringLiteral("offscreen") << QByteArray("offscreen");
  }
  void platform() {
    QFETCH(QString, chosenByUser);
    QFETCH(QByteArray, platform);
    ProgramRun program;
    program.environment().insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kvelora-test"));
    program.environment().insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    if (!chosenByUser.isEmpty()) program.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), chosenByUser);
    program.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.standardError().contains("platform " + platform), 20000);
    QVERIFY2(!program.standardError().contains("wl_display"), program.standardError().constData());
    if (chosenByUser.isEmpty()) QVERIFY(!program.waitForWindow(QStringLiteral("Kvelora 1.3")).isEmpty());
  }
};

QTEST_MAIN(WaylandEndToEnd)
#include "test_e2e_wayland.moc"
