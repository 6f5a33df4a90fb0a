// The title bar a skinned window draws: a button pressed or hovered as the window
// closes is drawn plain when the window is shown again; a drag moves the window by
// exactly the mouse's travel, wherever Qt last heard the window stood.
#include <QtTest>

#include <QStyleOptionTitleBar>

#include "platform/TitleBar.h"
#include "support/Harness.h"
#include "windows/Unit3.h"

class TitleBarTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void buttonsAreDrawnPlainWhenShownAgain_data() {
    QTest::addColumn<bool>("closeWithButton");
    QTest::newRow("closed with its close button") << true;
    QTest::newRow("hidden while a button is hovered") << false;
  }
  void buttonsAreDrawnPlainWhenShownAgain() {
    QFETCH(bool, closeWithButton);
    Harness::Options options;
    options.skins = true;
    Harness harness(options);
    harness.start();
    Form3->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    auto* bar = Form3->findChild<TitleBar*>();
    QVERIFY(bar);
    TitleBarOption option;
    bar->initStyleOption(&option);
    const QPoint close =
        bar->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, bar).center();
    QTest::mouseMove(bar, QPoint(4, 4));
    QTest::mouseMove(bar, close);
    bar->initStyleOption(&option);
    QCOMPARE(option.activeSubControls, QStyle::SC_TitleBarCloseButton);  // hovered
    if (closeWithButton) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, close);
    } else {
      QTest::mousePress(bar, Qt::LeftButton, {}, close);
      Form3->hide();
    }
    QTRY_VERIFY(!Form3->isVisible());
    Form3->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    bar->initStyleOption(&option);
    QCOMPARE(option.activeSubControls, QStyle::SC_None);
    QVERIFY(!(option.state & (QStyle::State_MouseOver | QStyle::State_Sunken)));
  }

  // The window manager may have placed the window before Qt hears of it: the drag is
  // measured from the press itself, so the window ends where the grip was carried.
  void dragMovesByTheMouseTravel_data() {
    QTest::addColumn<bool>("outline");
    QTest::addColumn<QPoint>("heard");  // where Qt believes the window stands
    QTest::newRow("window where Qt heard") << false << QPoint(500, 400);
    QTest::newRow("window manager placed it since") << false << QPoint(0, 0);
    QTest::newRow("outline, window manager placed it since") << true << QPoint(0, 0);
  }
  void dragMovesByTheMouseTravel() {
    QFETCH(bool, outline);
    QFETCH(QPoint, heard);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(300, 200);
    FrameRules rules;
    rules.outlineMove = outline;
    rules.screenSnap = false;
    auto* bar = new TitleBar(&window, rules);
    bar->setGeometry(0, 0, 300, 20);
    window.move(heard);
    const QPoint stands(500, 400), grip(40, 10), travel(-150, 90);
    const auto send = [bar, grip](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
      QMouseEvent event(type, QPointF(grip), QPointF(global), QPointF(global), Qt::LeftButton, buttons, {});
      QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, stands + grip, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step) send(QEvent::MouseMove, stands + grip + travel * step / 3, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, stands + grip + travel, Qt::NoButton);
    QCOMPARE(window.pos(), stands + travel);
  }
};

QTEST_MAIN(TitleBarTest)
#include "test_title_bar.moc"
