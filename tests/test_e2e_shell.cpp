// The real program on a real X display with a window manager: the main window maps
// with its caption, size and place; Alt+F4 ends the program cleanly, destroying the
// windows in reverse order with the settings save first in the main window's end.
#include <QtTest>

#include "support/ProgramRun.h"
#include "support/XDesktop.h"

class ShellEndToEndTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test.sh starts");
  }

  void mapsAndEndsWithAltF4() {
    ProgramRun program;
    program.start();
    const QString window = program.waitForWindow(QStringLiteral("^\\.:: Kvelora 1\\.3 ::\\.$"));
    QVERIFY2(!window.isEmpty(), program.standardError().constData());
    // The window draws its own frame and title bar: the window manager adds none, and
    // the outer corner stands at the design position.
    QRect outer;
    for (int attempt = 0; attempt < 50 && outer.topLeft() != QPoint(408, 114); ++attempt) {
      if (attempt) QTest::qWait(100);
      outer = xdesktop::geometry(window.toULong());
    }
    QCOMPARE(outer.topLeft(), QPoint(408, 114));
    QVERIFY(xdesktop::frameExtents(window.toULong()).isNull());
    // Three-pixel borders around the 519 x 375 client area; the title bar and the menu bar above it.
    constexpr int kBorder = 3, kTitle = 24;
    QCOMPARE(outer.width(), 519 + 2 * kBorder);
    const int menuBar = outer.height() - kTitle - 375 - kBorder;
    QVERIFY2(menuBar > 0 && menuBar < 30, qPrintable(QString::number(outer.height())));

    // Everything draws in software: no OpenGL driver (Mesa and its LLVM, some 38 MB) is loaded.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"libGLX_mesa", "_dri.so", "libLLVM"}) QVERIFY2(!mapped.contains(library), library);

    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // Through the X server, not sent to the window: a key sent to a window that goes
    // away before its release would stay pressed and repeat into the next test.
    xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QVERIFY(program.waitForExit());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QStringList steps;
    for (const QByteArray& line : program.standardError().split('\n')) {
      // The timing lines (first paint, the MPRIS registration) depend on the machine.
      if (line.startsWith("kvelora.lifecycle: ") && !line.contains("first paint") && !line.contains("MPRIS")) {
        steps << QString::fromUtf8(line.mid(19));
      }
    }
    QCOMPARE(steps,
             (QStringList{QStringLiteral("platform xcb"), QStringLiteral("FormCreate"), QStringLiteral("Form1 created"),
                          QStringLiteral("Form2 created"), QStringLiteral("Form3 created"),
                          QStringLiteral("Form4 created"), QStringLiteral("Form5 created"),
                          QStringLiteral("Form5 destroyed"), QStringLiteral("Form4 destroyed"),
                          QStringLiteral("Form3 destroyed"), QStringLiteral("Form2 destroyed"),
                          QStringLiteral("FormDestroy"), QStringLiteral("Form1 destroyed")}));
  }
};

QTEST_GUILESS_MAIN(ShellEndToEndTest)
#include "test_e2e_shell.moc"
