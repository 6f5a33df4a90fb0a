// The main window and the tray icon under a real window manager with a tray host.
// Minimising with the option on sends the window to the tray, without its taskbar
// entry; with it off, to the taskbar. "Показати" and a double click on the icon
// bring it back in front. A right click brings the program to the front first. A
// window in the tray comes back when the tray goes away.
#include <QtTest>

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QWindow>

#include "support/Harness.h"
#include "support/XDesktop.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"

using namespace xdesktop;

namespace {

Window mainWindowId() { return Form1->windowHandle()->winId(); }

// The centre of this program's icon in the tray host, as X shows it.
QPoint trayIconCentre() {
  const QRect icon = trayIcon(QCoreApplication::applicationName());
  return icon.isValid() ? icon.center() : QPoint();
}

void minimise(const QString& route) {
  if (route == QLatin1String("program")) {
    Form1->showMinimized();
  } else {
    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(mainWindowId())});
  }
}

void bringBack(const QString& how) {
  if (how == QStringLiteral("Показати")) {
    Form1->N9->trigger();
  } else {
    const QPoint centre = trayIconCentre();
    QVERIFY(!centre.isNull());
    click(centre, 1, 2);
  }
}

}  // namespace

class MinimizeToTrayTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000); }

  void init() {
    Harness::Options options;
    options.skins = true;  // the program's own frame, as the user has it
    harness_ = std::make_unique<Harness>(options);
    harness_->start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTRY_VERIFY_WITH_TIMEOUT(onTaskbar(mainWindowId()), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconCentre().isNull(), 5000);
  }
  void cleanup() {
    harness_.reset();
    QTRY_VERIFY_WITH_TIMEOUT(trayIconCentre().isNull(), 5000);
  }

  void minimiseAndBringBack_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("back");
    QTest::newRow("on, window manager, double click") << true << "window manager"
                                                      << "double click";
    QTest::newRow("on, window manager, Показати") << true << "window manager"
                                                  << "Показати";
    QTest::newRow("off, window manager, Показати") << false << "window manager"
                                                   << "Показати";
    QTest::newRow("off, program, double click") << false << "program"
                                                << "double click";
  }
  void minimiseAndBringBack() {
    QFETCH(bool, option);
    QFETCH(QString, route);
    QFETCH(QString, back);
    Form1->CoolTrayIcon1->setMinimizeToTray(option);
    const Window id = mainWindowId();

    minimise(route);
    if (option) {
      // Hidden in the tray: no window, no taskbar entry, only the icon.
      QTRY_VERIFY_WITH_TIMEOUT(!Form1->isVisible(), 5000);
      QTRY_VERIFY_WITH_TIMEOUT(!onTaskbar(id), 5000);
      QTRY_COMPARE_WITH_TIMEOUT(wmState(id), QStringLiteral("withdrawn"), 5000);
    } else {
      // Ordinary: minimised to the taskbar.
      QTRY_VERIFY_WITH_TIMEOUT(Form1->isMinimized(), 5000);
      QTRY_COMPARE_WITH_TIMEOUT(wmState(id), QStringLiteral("Iconic"), 5000);
      QVERIFY(Form1->isVisible());
      QVERIFY(onTaskbar(id));
    }
    QVERIFY(!viewable(id));
    QVERIFY(Form1->CoolTrayIcon1->IconVisible());

    bringBack(back);
    QTRY_VERIFY_WITH_TIMEOUT(viewable(mainWindowId()), 5000);
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form1->isMinimized());
    QTRY_VERIFY_WITH_TIMEOUT(onTaskbar(mainWindowId()), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), mainWindowId(), 5000);
    QVERIFY(harness_->errors.isEmpty());
  }

  void rightClickBringsTheProgramToTheFront() {
    // Another program's window is in front.
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-name"), QStringLiteral("other"), QStringLiteral("-geometry"),
                 QStringLiteral("+420+130"), QStringLiteral("another program")});
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(activeWindow() != mainWindowId() && activeWindow() != 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeWindow(), 5000);

    const QPoint centre = trayIconCentre();
    click(centre, 3);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->trayp->isVisible(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), mainWindowId(), 5000);
    QVERIFY(Form1->trayp->isVisible());
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->trayp->isVisible(), 5000);
    other.kill();
    other.waitForFinished();
  }

  void rightClickLeavesAWindowInTheTrayHidden() {
    Form1->CoolTrayIcon1->setMinimizeToTray(true);
    minimise(QStringLiteral("window manager"));
    QTRY_COMPARE_WITH_TIMEOUT(wmState(mainWindowId()), QStringLiteral("withdrawn"), 5000);

    const QPoint centre = trayIconCentre();
    // Two presses of one button at one spot within the double-click interval make
    // a double click, even on two icons one after the other.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    click(centre, 3);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->trayp->isVisible(), 5000);
    QTest::qWait(300);
    QVERIFY(!Form1->isVisible());
    QVERIFY(!viewable(mainWindowId()));
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->trayp->isVisible(), 5000);
  }

  void windowComesBackWhenTheTrayGoes() {
    Form1->CoolTrayIcon1->setMinimizeToTray(true);
    minimise(QStringLiteral("window manager"));
    QTRY_COMPARE_WITH_TIMEOUT(wmState(mainWindowId()), QStringLiteral("withdrawn"), 5000);

    QVERIFY(stopTrayHost());
    QTRY_VERIFY_WITH_TIMEOUT(viewable(mainWindowId()) && onTaskbar(mainWindowId()), 10000);
    QVERIFY(Form1->isVisible());

    // With the tray back, the icon docks again and the window stays.
    QVERIFY(startTrayHost());
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconCentre().isNull(), 15000);
    QVERIFY(Form1->isVisible());
  }

 private:
  std::unique_ptr<Harness> harness_;
};

QTEST_MAIN(MinimizeToTrayTest)
#include "test_e2e_minimize_to_tray.moc"
