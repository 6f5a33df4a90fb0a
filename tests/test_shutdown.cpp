// The end of the program in process: while the error box of the exit save is open,
// with the other windows gone, nothing of the main window's menus, shortcuts or tray
// icon can reach them. (That closing the main window asks no other window to close is
// shown end to end, with the real event loop, in test_e2e_hostile_settings.)
#include <QtTest>

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/Error.h"
#include "support/Harness.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"

class ShutdownTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The exit save fails (settings.ini is a folder), so its error box opens after the
  // other windows are gone.
  void theErrorBoxAtExitFindsInputStopped() {
    Harness harness;
    harness.start();
    Form1->show();
    QVERIFY(QDir().mkpath(harness.folder() + QStringLiteral("settings.ini")));
    QSystemTrayIcon* icon = Form1->CoolTrayIcon1->findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    QStringList seen;
    errorbox::setPresenterForTesting([&](const QString& message) {
      seen.append(message);
      QVERIFY(!Form2 && !Form3 && !Form4 && !Form5);
      // Everything the user could still reach: every menu item (the tray's "Про програму"
      // would show the about window, which is gone), F1, and the tray icon itself.
      for (QAction* action : Form1->findChildren<QAction*>()) {
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
        action->trigger();
      }
      Q_EMIT icon->activated(QSystemTrayIcon::Context);
      Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
      QVERIFY(!Form1->trayp->isVisible());
      QVERIFY(!Form1->isVisible());
      QVERIFY(icon->isVisible());  // the icon stays until the main window's components go
    });
    harness.stop();
    QCOMPARE(seen,
             QStringList{QStringLiteral("Unable to write to ") + harness.folder() + QStringLiteral("settings.ini.")});
  }
};

QTEST_MAIN(ShutdownTest)
#include "test_shutdown.moc"
