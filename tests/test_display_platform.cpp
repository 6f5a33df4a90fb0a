// The platform the program asks Qt for, from the session's environment.
#include <QtTest>

#include "app/DisplayPlatform.h"

class DisplayPlatformTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // An empty "chosen" means the program leaves Qt's own choice alone; "xcb" is forced only when
  // the user set no platform, some sign of Wayland is present and an X display exists.
  void platform_data() {
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray("x11") << QByteArray(":0")
                                 << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("xcb");
    // One Wayland sign is enough: here only the Wayland display is set, and the next row has only
    // the session type.
    QTest::newRow("Wayland display, no session type")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("Wayland session type only")
        << QByteArray() << QByteArray() << QByteArray("wayland") << QByteArray(":1") << QByteArray("xcb");
    // With no X display, "xcb" could not connect, so nothing is forced even in a full Wayland
    // session.
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray();
    // A platform the user set in qpa always wins: the result is empty whatever the other three
    // hold.
    QTest::newRow("the user chose Wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray("wayland")
                                            << QByteArray(":0") << QByteArray();
    QTest::newRow("the user chose offscreen")
        << QByteArray("offscreen") << QByteArray("wayland-0") << QByteArray() << QByteArray(":0") << QByteArray();
  }
  // The four fetched values go to platformFor in the order qpa, wayland, session, display.
  void platform() {
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    QCOMPARE(platformFor(qpa, wayland, session, display), chosen);
  }
};

QTEST_GUILESS_MAIN(DisplayPlatformTest)
#include "test_display_platform.moc"
