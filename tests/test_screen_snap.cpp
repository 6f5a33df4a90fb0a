// Where a moved window goes: flush against a work-area edge it came nearer to than
// the snap distance, else where it was put.
#include <QtTest>

#include "platform/ScreenSnap.h"

// Checks ScreenSnap::snapped on its own against one fixed work area, with no window shown, so it
// runs under QTEST_GUILESS_MAIN.
class ScreenSnapTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void snapped_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QPoint>("expected");
    // Work area: 0,24 .. 1280x1000 (a panel of 24 pixels at the top).
    QTest::newRow("far from every edge") << QRect(400, 300, 200, 100) << 10 << QPoint(400, 300);
    // A snap needs a gap strictly under the distance: 9 px snaps to x 0, while the next row's 10
    // px stays put.
    QTest::newRow("9 px from the left") << QRect(9, 300, 200, 100) << 10 << QPoint(0, 300);
    QTest::newRow("10 px from the left is not nearer than 10") << QRect(10, 300, 200, 100) << 10 << QPoint(10, 300);
    QTest::newRow("past the left edge") << QRect(-7, 300, 200, 100) << 10 << QPoint(0, 300);
    // The right edge is 1075 + 200 = 1275, which is 5 px inside the area's 1280, so x becomes 1280
    // - 200 = 1080.
    QTest::newRow("near the right") << QRect(1075, 300, 200, 100) << 10 << QPoint(1080, 300);
    // The top is measured from the work area's 24, not the screen's 0, and 30 is 6 px below it.
    QTest::newRow("near the panel, not the screen top") << QRect(400, 30, 200, 100) << 10 << QPoint(400, 24);
    QTest::newRow("near the bottom") << QRect(400, 920, 200, 100) << 10 << QPoint(400, 924);
    QTest::newRow("into a corner") << QRect(1078, 922, 200, 100) << 10 << QPoint(1080, 924);
    QTest::newRow("99 px with distance 100") << QRect(99, 300, 200, 100) << 100 << QPoint(0, 300);
    QTest::newRow("100 px with distance 100") << QRect(100, 300, 200, 100) << 100 << QPoint(100, 300);
    QTest::newRow("distance 0 never snaps") << QRect(0, 25, 200, 100) << 0 << QPoint(0, 25);
    // Both gaps are 5 px here (5 on the left, 1280 - 1275 on the right), and the left edge is the
    // one taken.
    QTest::newRow("nearer the left than the right") << QRect(5, 300, 1270, 100) << 10 << QPoint(0, 300);
  }
  void snapped() {
    QFETCH(QRect, frame);
    QFETCH(int, distance);
    QFETCH(QPoint, expected);
    QCOMPARE(ScreenSnap::snapped(frame, QRect(0, 24, 1280, 1000), distance), expected);
  }
};

QTEST_GUILESS_MAIN(ScreenSnapTest)
#include "test_screen_snap.moc"
