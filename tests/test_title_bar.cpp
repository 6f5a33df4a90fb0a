// The title bar a skinned window draws: a button pressed or hovered as the window
// closes is drawn plain when the window is shown again.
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
};

QTEST_MAIN(TitleBarTest)
#include "test_title_bar.moc"
