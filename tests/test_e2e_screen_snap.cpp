// Windows of the real program snap to the screen's edges when moved near them:
// every window within 10 pixels, the main window within its snap distance too.
#include <QtTest>

#include "support/ProgramRun.h"
#include "support/TestFiles.h"
#include "support/XDesktop.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
  return xdesktop::run(program, arguments).trimmed();
}

// The outer frame of a window: its client rectangle widened by the frame extents.
QRect frameOf(const QString& window) {
  return xdesktop::geometry(window.toULong()).marginsAdded(xdesktop::frameExtents(window.toULong()));
}

// Moves the window so that its frame's top-left corner is at `place`, as the
// window manager does for a user's move, and returns where the frame settles.
// Depending on the window's gravity, a move request places either its frame or its
// client area; a first move to the middle of the screen tells which.
QPoint moveFrameTo(const QString& window, QPoint place) {
  const QPoint middle(400, 300);
  run(QStringLiteral("xdotool"),
      {QStringLiteral("windowmove"), window, QString::number(middle.x()), QString::number(middle.y())});
  QTest::qWait(500);
  const QPoint offset = frameOf(window).topLeft() - middle;
  const QPoint request = place - offset;
  run(QStringLiteral("xdotool"),
      {QStringLiteral("windowmove"), window, QString::number(request.x()), QString::number(request.y())});
  QTest::qWait(800);
  return frameOf(window).topLeft();
}

}  // namespace

class ScreenSnapEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void snapsNearEdges_data() {
    QTest::addColumn<int>("snapBuffer");    // stored in settings.ini
    QTest::addColumn<bool>("aboutWindow");  // move the about window instead of the main one
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("gap");  // distance of that frame edge from the screen's edge
    QTest::addColumn<bool>("snaps");
    QTest::newRow("main, no snap distance, 6 px from the left") << 0 << false << "left" << 6 << true;
    QTest::newRow("main, no snap distance, 30 px from the left") << 0 << false << "left" << 30 << false;
    QTest::newRow("main, no snap distance, 5 px from the right") << 0 << false << "right" << 5 << true;
    QTest::newRow("main, snap 100, 60 px from the bottom") << 100 << false << "bottom" << 60 << true;
    QTest::newRow("main, snap 100, 99 px from the top") << 100 << false << "top" << 99 << true;
    QTest::newRow("main, snap 100, 120 px from the left") << 100 << false << "left" << 120 << false;
    QTest::newRow("about, snap 100, 8 px from the top") << 100 << true << "top" << 8 << true;
    QTest::newRow("about, snap 100, 50 px from the left") << 100 << true << "left" << 50 << false;
  }
  void snapsNearEdges() {
    QFETCH(int, snapBuffer);
    QFETCH(bool, aboutWindow);
    QFETCH(QString, edge);
    QFETCH(int, gap);
    QFETCH(bool, snaps);

    ProgramRun program;
    putSettingsFile(program.folder() + QStringLiteral("settings.ini"),
                    QStringLiteral("[Налаштування]\r\nПрилягання до екрану:=%1\r\n").arg(snapBuffer));
    QVERIFY(program.start());

    QString window = program.waitForWindow(QStringLiteral("Kvelora 1.3"), 30000);
    QVERIFY(!window.isEmpty());
    QTest::qWait(500);
    if (aboutWindow) {
      run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
      run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F1")});
      window = program.waitForWindow(QStringLiteral("Про програму"), 10000);
      QVERIFY(!window.isEmpty());
      QTest::qWait(500);
    }

    const QRect screen(0, 0, 1280, 1024);  // the test display; no panel takes a strut
    const QRect frame = frameOf(window);
    QPoint place(400, 300);
    QPoint flush = place;
    if (edge == QStringLiteral("left")) {
      place.setX(screen.left() + gap);
      flush.setX(screen.left());
    } else if (edge == QStringLiteral("right")) {
      place.setX(screen.right() + 1 - gap - frame.width());
      flush.setX(screen.right() + 1 - frame.width());
    } else if (edge == QStringLiteral("top")) {
      place.setY(screen.top() + gap);
      flush.setY(screen.top());
    } else {
      place.setY(screen.bottom() + 1 - gap - frame.height());
      flush.setY(screen.bottom() + 1 - frame.height());
    }
    QCOMPARE(moveFrameTo(window, place), snaps ? flush : place);
  }
};

QTEST_MAIN(ScreenSnapEndToEnd)
#include "test_e2e_screen_snap.moc"
