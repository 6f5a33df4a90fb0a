// Each window's own frame follows the rules of its design, with the skin engine in
// force: whether the title bar shows the program icon, how the caption is aligned,
// and whether the window takes the skin's colour or keeps its own. The engine is
// kept in one place, and taking it out leaves no frame skin behind.
#include <QtTest>

#include <QApplication>

#include "platform/TitleBar.h"
#include "skins/SkinEngine.h"
#include "skins/SkinLook.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/stations/StationsWindow.h"

namespace {

// The window numbered as in the menus: 1 to 5, and 6 for the stations window.
Form* windowNumber(int number) {
  switch (number) {
    case 1: return Form1;
    case 2: return Form2;
    case 3: return Form3;
    case 4: return Form4;
    case 5: return Form5;
    default: break;
  }
  Form1->N2Click();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* stations = qobject_cast<StationsWindow*>(window)) return stations;
  }
  return nullptr;
}

}  // namespace

class FrameRulesTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() {
    Harness::Options options;
    options.skins = true;
    harness_ = std::make_unique<Harness>(options);
    harness_->start();
    // A dark skin, far from the system's button face that a window keeping its own colour shows.
    Form1->sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Dark));
  }
  void cleanup() { harness_.reset(); }

  void windowFollowsItsDesign_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("appIcon");
    QTest::addColumn<bool>("skinColour");
    QTest::newRow("main") << 1 << true << true;
    QTest::newRow("settings") << 2 << false << true;
    QTest::newRow("about") << 3 << false << false;
    QTest::newRow("elite channels") << 4 << true << true;
    QTest::newRow("project support") << 5 << true << true;
    QTest::newRow("stations, the standard rules") << 6 << true << true;
  }
  void windowFollowsItsDesign() {
    QFETCH(int, window);
    QFETCH(bool, appIcon);
    QFETCH(bool, skinColour);
    Form* form = windowNumber(window);
    QVERIFY(form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->skinnedFrame());

    auto* titleBar = form->findChild<TitleBar*>(QStringLiteral("titleBar"));
    QVERIFY(titleBar);
    TitleBarOption option;
    titleBar->initStyleOption(&option);
    QCOMPARE(bool(option.subControls & QStyle::SC_TitleBarSysMenu), appIcon);
    QCOMPARE(int(option.captionAlignment), int(Qt::AlignHCenter));

    const QColor skinWindow = skins::lookFor(skins::nameOf(skins::Skin::Dark)).window;
    const QColor own = form->designColour().isValid() ? form->designColour() : QColor(240, 240, 240);
    QCOMPARE(form->palette().color(QPalette::Window), skinColour ? skinWindow : own);
  }

  void oneEngine() {
    SkinEngine* engine = SkinEngine::instance();
    QVERIFY(engine);
    QCOMPARE(Form::frameSkin(), static_cast<FrameSkin*>(engine));
    QCOMPARE(SkinEngine::install(), engine);  // a second install keeps the engine in force
    QCOMPARE(engine->skinInForce(), skins::nameOf(skins::Skin::Dark));
    harness_.reset();
    QVERIFY(!SkinEngine::instance());
    QVERIFY(!Form::frameSkin());
  }

 private:
  std::unique_ptr<Harness> harness_;
};

QTEST_MAIN(FrameRulesTest)
#include "test_frame_rules.moc"
