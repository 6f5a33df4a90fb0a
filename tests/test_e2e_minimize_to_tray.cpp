// Minimising the main window under a real window manager with a tray host: with
// the option on it goes to the tray, without its taskbar entry; with it off it goes
// to the taskbar. "Показати" and a double click on the icon bring it back in front.
#include <QtTest>

#include <QAction>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QWindow>

#include "support/Harness.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return {};
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

WId mainWindowId() { return Form1->windowHandle()->winId(); }

// The windows the window manager lists as the desktop's tasks (the taskbar's entries).
bool onTaskbar(WId window) {
  const QString list = run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"});
  return list.contains(QStringLiteral("0x%1").arg(window, 0, 16));
}

WId activeWindow() {
  const QString line = run(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"});
  return line.section(QLatin1Char('#'), 1).trimmed().section(QLatin1Char(','), 0, 0).toULongLong(nullptr, 16);
}

// The state the window manager gives the window: Normal, Iconic or withdrawn.
QString wmState(WId window) {
  const QString text = run(QStringLiteral("xprop"), {"-id", QString::number(window), "WM_STATE"});
  const qsizetype at = text.indexOf(QStringLiteral("window state: "));
  return at < 0 ? QStringLiteral("withdrawn") : text.mid(at + 14).section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool mapped(WId window) {
  return run(QStringLiteral("xwininfo"), {"-id", QString::number(window)}).contains(QStringLiteral("IsViewable"));
}

// The icon's window inside the tray host, as its absolute centre.
QPoint trayIconCentre() {
  QSystemTrayIcon* icon = Form1->CoolTrayIcon1->findChild<QSystemTrayIcon*>();
  const QRect geometry = icon ? icon->geometry() : QRect();
  return geometry.isValid() ? geometry.center() : QPoint();
}

void minimise(const QString& route) {
  if (route == QLatin1String("program")) {
    Form1->showMinimized();
  } else {
    run(QStringLiteral("xdotool"), {"windowminimize", QString::number(mainWindowId())});
  }
}

void bringBack(const QString& how) {
  if (how == QLatin1String("Показати")) {
    Form1->N9->trigger();
  } else {
    const QPoint centre = trayIconCentre();
    QVERIFY(!centre.isNull());
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click",
                                    "--repeat", "2", "--delay", "80", "1"});
  }
}

}  // namespace

class MinimizeToTrayTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() { QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000); }

  void init() {
    harness_ = std::make_unique<Harness>();
    harness_->start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTRY_VERIFY_WITH_TIMEOUT(onTaskbar(mainWindowId()), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconCentre().isNull(), 5000);
  }
  void cleanup() { harness_.reset(); }

  void minimiseAndBringBack_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("back");
    QTest::newRow("on, title bar, double click") << true << "window manager" << "double click";
    QTest::newRow("on, program, Показати") << true << "program" << "Показати";
    QTest::newRow("off, title bar, Показати") << false << "window manager" << "Показати";
    QTest::newRow("off, program, double click") << false << "program" << "double click";
  }
  void minimiseAndBringBack() {
    QFETCH(bool, option);
    QFETCH(QString, route);
    QFETCH(QString, back);
    Form1->CoolTrayIcon1->setMinimizeToTray(option);
    const WId id = mainWindowId();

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
    QVERIFY(!mapped(id));
    QVERIFY(Form1->CoolTrayIcon1->IconVisible());

    bringBack(back);
    QTRY_VERIFY_WITH_TIMEOUT(mapped(mainWindowId()), 5000);
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form1->isMinimized());
    QTRY_VERIFY_WITH_TIMEOUT(onTaskbar(mainWindowId()), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), mainWindowId(), 5000);
    QVERIFY(harness_->errors.isEmpty());
  }

 private:
  std::unique_ptr<Harness> harness_;
};

QTEST_MAIN(MinimizeToTrayTest)
#include "test_e2e_minimize_to_tray.moc"
