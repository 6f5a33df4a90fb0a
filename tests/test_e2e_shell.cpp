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
    // Once the window manager has framed the window, the program moves it so that
    // the frame's outer corner stands at the design position.
    QRect client;
    QMargins frame;
    QPoint corner;
    for (int attempt = 0; attempt < 50 && corner != QPoint(408, 114); ++attempt) {
      if (attempt) QTest::qWait(100);
      client = xdesktop::geometry(window.toULong());
      frame = xdesktop::frameExtents(window.toULong());
      corner = QPoint(client.x() - frame.left(), client.y() - frame.top());
    }
    QCOMPARE(corner, QPoint(408, 114));
    QCOMPARE(client.width(), 519);
    // The X window holds the menu bar above the 375-pixel client area.
    QVERIFY2(client.height() > 375 && client.height() < 375 + 30, qPrintable(QString::number(client.height())));
    QCOMPARE(QPoint(client.x() - frame.left(), client.y() - frame.top()), QPoint(408, 114));

    xdesktop::xdotool({"windowactivate", "--sync", window});
    // Through the X server, not sent to the window: a key sent to a window that goes
    // away before its release would stay pressed and repeat into the next test.
    xdesktop::xdotool({"key", "alt+F4"});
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
    QCOMPARE(steps, (QStringList{"FormCreate", "Form1 created", "Form2 created", "Form3 created", "Form4 created",
                                 "Form5 created", "Form5 destroyed", "Form4 destroyed", "Form3 destroyed",
                                 "Form2 destroyed", "FormDestroy", "Form1 destroyed"}));
  }
};

QTEST_GUILESS_MAIN(ShellEndToEndTest)
#include "test_e2e_shell.moc"
