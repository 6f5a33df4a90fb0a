// The about and project-support windows in the real program, under Xvfb, openbox
// and trayer: F1 twice leaves one about window, brought to the front; the tray
// menu's "Про програму" shows the about window alone while the main window is in
// the tray; the main window's link "Допомога проекту" opens the support window.
#include <QtTest>

#include <QFile>

#include "support/ProgramRun.h"
#include "support/XDesktop.h"

using namespace Qt::StringLiterals;
using namespace xdesktop;

namespace {

const QString kMainTitle = u"^\\.:: Kvelora 1\\.3 ::\\.$"_s;
const QString kAboutTitle = u"^Про програму\\.\\.\\.$"_s;
const QString kSupportTitle = u"^Допомога проекту$"_s;

// settings.ini turning minimising to the tray on: section "Налаштування", key
// "Згортання в трей:", value 1, in Windows-1251 with CR LF.
const QByteArray kMinimizeToTrayOn = QByteArray("[") + QByteArray::fromHex("cde0ebe0f8f2f3e2e0ededff") + "]\r\n" +
                                     QByteArray::fromHex("c7e3eef0f2e0ededff20e220f2f0e5e93a") + "=1\r\n";

// The program's mapped windows whose title matches.
QList<Window> windowsTitled(qint64 pid, const QString& pattern) {
  QList<Window> found;
  const QRegularExpression title(pattern);
  for (const Window window : visibleWindowsOf(pid)) {
    if (title.match(xdotool({u"getwindowname"_s, QString::number(window)})).hasMatch()) found << window;
  }
  return found;
}

void activate(const QString& window) {
  xdotool({u"windowactivate"_s, u"--sync"_s, window});
  QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window.toULong(), 5000);
}

}  // namespace

class InfoWindowsEndToEndTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test.sh starts");
  }

  void f1TwiceOpensOneAboutWindow() {
    ProgramRun program;
    program.start();
    const QString main = program.waitForWindow(kMainTitle);
    QVERIFY2(!main.isEmpty(), program.standardError().constData());
    activate(main);
    xdotool({u"key"_s, u"F1"_s});
    const QString about = program.waitForWindow(kAboutTitle, 10000);
    QVERIFY(!about.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), about.toULong(), 5000);

    // F1 again from the main window brings the same window back to the front.
    activate(main);
    xdotool({u"key"_s, u"F1"_s});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), about.toULong(), 5000);
    QTest::qWait(300);
    QCOMPARE(windowsTitled(program.processId(), kAboutTitle), QList<Window>{about.toULong()});
  }

  void trayMenuShowsTheAboutWindowAlone() {
    ProgramRun program;
    QFile settings(program.folder() + u"settings.ini"_s);
    QVERIFY(settings.open(QIODevice::WriteOnly) && settings.write(kMinimizeToTrayOn) == kMinimizeToTrayOn.size());
    settings.close();
    program.start();
    const QString main = program.waitForWindow(kMainTitle, 40000);
    QVERIFY2(!main.isEmpty(), program.standardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(trayIcon(u"kvelora"_s).isValid(), 20000);

    xdotool({u"windowminimize"_s, main});
    QTRY_COMPARE_WITH_TIMEOUT(wmState(main.toULong()), u"withdrawn"_s, 10000);

    // The tray menu's own items end with "Показати", "Про програму", "Вихід", and
    // "Записати" follows behind a separator: from the keyboard, Up picks the last
    // item, and two more Ups "Про програму".
    // Keys go to the menu only once it is on screen: a shown window of the program
    // that is neither the main window nor the icon.
    const auto menuShown = [&] {
      for (const Window window : visibleWindowsOf(program.processId())) {
        if (window != main.toULong() && geometry(window) != trayIcon(u"kvelora"_s) && geometry(window).height() >= 60) {
          return true;
        }
      }
      return false;
    };
    // Keys typed as the menu takes the keyboard can be lost: the menu is opened again,
    // three times at most, so that only a menu that never opens the window fails.
    QString about;
    for (int attempt = 0; attempt < 3 && about.isEmpty(); ++attempt) {
      if (attempt) xdotool({u"key"_s, u"Escape"_s});
      click(trayIcon(u"kvelora"_s).center(), 3);
      QTRY_VERIFY_WITH_TIMEOUT(menuShown(), 10000);
      QTest::qWait(200);
      xdotool({u"key"_s, u"Up"_s, u"Up"_s, u"Up"_s, u"Return"_s});
      about = program.waitForWindow(kAboutTitle, 5000);
    }
    QVERIFY(!about.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(viewable(about.toULong()), 5000);

    // The main window stays in the tray; no other window of the program shows.
    QTest::qWait(300);
    QCOMPARE(wmState(main.toULong()), u"withdrawn"_s);
    QVERIFY(!viewable(main.toULong()));
    for (const Window window : visibleWindowsOf(program.processId())) {
      const QString title = xdotool({u"getwindowname"_s, QString::number(window)});
      QVERIFY2(window == about.toULong() || geometry(window) == trayIcon(u"kvelora"_s), qPrintable(title));
    }
  }

  void mainWindowLinkOpensTheSupportWindow() {
    ProgramRun program;
    program.start();
    const QString main = program.waitForWindow(kMainTitle);
    QVERIFY2(!main.isEmpty(), program.standardError().constData());
    activate(main);
    // The link "Допомога проекту" stands at 208, 352 in the 375-pixel client area,
    // which fills the bottom of the X window under the menu bar.
    const QRect window = geometry(main.toULong());
    const QPoint link(window.x() + 208 + 30, window.bottom() + 1 - 375 + 352 + 6);
    click(link, 1);
    const QString support = program.waitForWindow(kSupportTitle, 10000);
    QVERIFY(!support.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), support.toULong(), 5000);

    // Again from the main window: the same window comes to the front.
    activate(main);
    click(link, 1);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), support.toULong(), 5000);
    QCOMPARE(windowsTitled(program.processId(), kSupportTitle), QList<Window>{support.toULong()});
  }
};

QTEST_GUILESS_MAIN(InfoWindowsEndToEndTest)
#include "test_e2e_info_windows.moc"
