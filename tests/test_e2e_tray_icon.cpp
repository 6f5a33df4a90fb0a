// The real program under Xvfb, openbox and trayer: its icon docks with the tooltip
// ".::Kvelora::.", the icon's menu ends the program with its settings written,
// minimising to the tray and back, and the icon's return after the tray host restarts.
#include <QtTest>

#include <QScreen>
#include <QToolTip>

#include "skins/SkinEngine.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"
#include "support/XDesktop.h"

using namespace xdesktop;

namespace {

const QString kMainCaption = QStringLiteral(".:: Kvelora 1.3 ::.");

// settings.ini turning minimising to the tray on: section "Налаштування", key
// "Згортання в трей:", value 1, in Windows-1251 with CR LF.
const QByteArray kOptionsSection = QByteArray::fromHex("cde0ebe0f8f2f3e2e0ededff");
const QByteArray kTrayKey = QByteArray::fromHex("c7e3eef0f2e0ededff20e220f2f0e5e93a");
const QByteArray kMinimizeToTrayOn = "[" + kOptionsSection + "]\r\n" + kTrayKey + "=1\r\n";

// The program run by ProgramRun, with what this test looks at: its settings, its
// icon in the tray, its main window and its popups.
class Program : public ProgramRun {
 public:
  // Starts the program, with these settings.ini bytes when not empty.
  bool start(const QByteArray& settings = {}) {
    if (!settings.isEmpty()) putFile(folder() + QStringLiteral("settings.ini"), settings);
    return ProgramRun::start();
  }
  QByteArray settings() const { return fileBytes(folder() + QStringLiteral("settings.ini")); }
  QRect icon() const { return trayIcon(QStringLiteral("kvelora")); }
  Window mainWindow() const {
    const QString found = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                                          QStringLiteral("--pid"), QString::number(processId()),
                                                          QStringLiteral("--name"), QStringLiteral("^\\.:: Kvelora")});
    return found.section(QLatin1Char('\n'), 0, 0).toULong();
  }
  // A shown window of the program other than the main window and the icon: the
  // tooltip (low) or the menu (high).
  Window popup(int minimumHeight, int maximumHeight) const {
    for (const Window window : visibleWindowsOf(processId())) {
      const QRect rect = geometry(window);
      if (window != mainWindow() && rect != icon() && rect.height() >= minimumHeight &&
          rect.height() <= maximumHeight) {
        return window;
      }
    }
    return 0;
  }
  Window tooltip() const { return popup(10, 60); }
  Window menu() const { return popup(100, 400); }
};

// Dark pixels, the text, against the lighter tooltip background.
QImage inkOf(const QImage& picture) {
  QImage ink(picture.size(), QImage::Format_Mono);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) ink.setPixel(x, y, qGray(picture.pixel(x, y)) < 128 ? 1 : 0);
  }
  return ink;
}

QImage grabScreen(const QRect& rect) {
  return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// How this tooltip text looks on this desktop, shown by the test's own tooltip in
// the program's skin at its first start.
QImage tooltipLooks(const QString& text) {
  SkinEngine::install();
  QToolTip::showText(QPoint(100, 500), text);
  QWidget* label = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) label = widget;
  }
  if (!label || !QTest::qWaitForWindowExposed(label)) return {};
  QTest::qWait(200);
  const QImage picture = grabScreen(label->frameGeometry());
  QToolTip::hideText();
  return picture;
}

}  // namespace

class TrayIconTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void iconDocksWithItsTooltip() {
    Program program;
    QVERIFY(program.start());
    QTRY_VERIFY_WITH_TIMEOUT(program.icon().isValid(), 40000);
    const QRect icon = program.icon();

    // The blue ball shows in the tray, below the loudspeaker, once the docked icon
    // has been painted.
    const auto ball = [&icon] {
      return grabScreen(icon).pixelColor(icon.width() * 30 / 100, icon.height() * 72 / 100);
    };
    const auto ballIsBlue = [&ball] {
      const QColor colour = ball();
      return colour.blue() > 150 && colour.blue() > colour.red() + 60;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(ballIsBlue(), qPrintable(ball().name()), 10000);

    // The pointer comes from elsewhere, so the icon sees it arrive.
    moveMouse(icon.center() + QPoint(0, 200));
    moveMouse(icon.center());
    QTRY_VERIFY_WITH_TIMEOUT(program.tooltip() != 0, 10000);
    const QRect tooltip = geometry(program.tooltip());
    QVERIFY(QRect(icon.topLeft() - QPoint(300, 60), icon.bottomRight() + QPoint(60, 60)).contains(tooltip.topLeft()));
    QTest::qWait(200);
    const QImage shown = grabScreen(tooltip);
    moveMouse(QPoint(10, 900));

    const QImage expected = tooltipLooks(QStringLiteral(".::Kvelora::."));
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(inkOf(shown), inkOf(expected));
  }

  void exitFromTheMenuWritesTheSettings() {
    Program program;
    QVERIFY(program.start());
    QTRY_VERIFY_WITH_TIMEOUT(program.icon().isValid() && program.mainWindow() != 0, 40000);

    click(program.icon().center(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(program.menu() != 0, 10000);
    // "Вихід" is the last of the menu's own items; "Записати" follows it behind a
    // separator. Up from no item picks the last one, Up again "Вихід".
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});

    QVERIFY(program.waitForExit(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.settings().contains(kTrayKey + "=0\r\n"), program.settings().constData());
  }

  void minimisesToTheTrayAndComesBack() {
    Program program;
    QVERIFY(program.start(kMinimizeToTrayOn));
    QTRY_VERIFY_WITH_TIMEOUT(program.icon().isValid() && program.mainWindow() != 0, 40000);
    const Window main = program.mainWindow();
    QTRY_VERIFY_WITH_TIMEOUT(viewable(main) && onTaskbar(main), 10000);

    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(main)});
    QTRY_VERIFY_WITH_TIMEOUT(!viewable(main) && !onTaskbar(main), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(wmState(main), QStringLiteral("withdrawn"), 10000);
    QVERIFY(program.icon().isValid());

    click(program.icon().center(), 1, 2);
    QTRY_VERIFY_WITH_TIMEOUT(viewable(main) && onTaskbar(main), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), main, 10000);

    // Once more into the tray, and "Вихід" from there ends the program as usual.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(main)});
    QTRY_COMPARE_WITH_TIMEOUT(wmState(main), QStringLiteral("withdrawn"), 10000);
    click(program.icon().center(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(program.menu() != 0, 10000);
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    QVERIFY(program.waitForExit(15000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.settings().contains(kTrayKey + "=1\r\n"), program.settings().constData());
  }

  void iconReturnsWhenTheTrayHostRestarts() {
    Program program;
    QVERIFY(program.start());
    QTRY_VERIFY_WITH_TIMEOUT(program.icon().isValid(), 40000);

    QVERIFY(stopTrayHost());
    QVERIFY(!program.icon().isValid());

    // The new tray host outlives this test, as the first one would have.
    QVERIFY(startTrayHost());
    QTRY_VERIFY_WITH_TIMEOUT(program.icon().isValid(), 15000);
    QVERIFY(program.isRunning());
  }
};

QTEST_MAIN(TrayIconTest)
#include "test_e2e_tray_icon.moc"
