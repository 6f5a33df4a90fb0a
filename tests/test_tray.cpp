// The tray icon and its menu on the offscreen platform, which has no tray: the
// menu's handlers against the recording player, the hint's cut, the mouse, the
// program's icon and minimising while no tray is available.
#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSystemTrayIcon>

#include "platform/Controls.h"
#include "support/Harness.h"
#include "tray/CoolTrayIcon.h"
#include "tray/ProgramIcon.h"
#include "windows/Unit1.h"

namespace {

// Each playAndStop row sets this stream on the recording player first, and the rows that expect
// the stream kept compare the player's final URL against it.
const QString kStream = QStringLiteral("http://radio.test:8000/live.mp3");

// The tray icon lives as a child of CoolTrayIcon1. The tests read its tooltip and icon from this
// object and emit its activated signal, so findChild must find exactly this object.
QSystemTrayIcon* trayIcon() { return Form1->CoolTrayIcon1->findChild<QSystemTrayIcon*>(); }

// Runs one user action on the main window or its tray menu by name.
void perform(const QString& action) {
  // Each name maps to one control or handler. An unknown name records a failure through QFAIL,
  // which returns from perform only, so a misspelt action in a data row shows up as a failed test.
  if (action == QLatin1String("tray play"))
    Form1->N14->trigger();
  else if (action == QLatin1String("tray stop"))
    Form1->N15->trigger();
  else if (action == QLatin1String("main stop"))
    Form1->sBitBtn4->click();
  else if (action == QLatin1String("mute"))
    Form1->Image32Click();
  else if (action == QLatin1String("slider 30"))
    Form1->sTrackBar1->setValue(30);
  else
    QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
}

// Each 'a' is one UTF-16 unit, so the length of a row equals its character count. For example,
// repeated(128) is 128 units and is expected to be cut to 127.
QString repeated(int count) { return QString(count, u'a'); }

}  // namespace

class TrayTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // QtTest calls init before each test function and each data row, so every row gets a fresh
  // Harness with the same Form1 and player state. cleanup destroys that Harness after the row.
  void init() {
    harness_ = std::make_unique<Harness>();
    harness_->start();
  }
  void cleanup() { harness_.reset(); }

  // Each row lists the actions to perform, the player calls expected in order, and the URL the
  // player must hold at the end. In the middle row, tray play after a main stop is expected to
  // record "URL=" before play and leave an empty URL.
  void playAndStop_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("url");
    QTest::newRow("tray stop, then tray play: the same stream")
        << QStringList{QStringLiteral("tray stop"), QStringLiteral("tray play")}
        << QStringList{QStringLiteral("stop"), QStringLiteral("play")} << kStream;
    QTest::newRow("main stop, then tray play: nothing to resume")
        << QStringList{QStringLiteral("main stop"), QStringLiteral("tray play")}
        << QStringList{QStringLiteral("stop"), QStringLiteral("URL="), QStringLiteral("play")} << QString();
    QTest::newRow("tray stop twice keeps the stream")
        << QStringList{QStringLiteral("tray stop"), QStringLiteral("tray stop")}
        << QStringList{QStringLiteral("stop"), QStringLiteral("stop")} << kStream;
  }
  void playAndStop() {
    QFETCH(QStringList, actions);
    QFETCH(QStringList, calls);
    QFETCH(QString, url);
    // The URL is set before calls is cleared, so the setURL call made here does not appear among
    // the calls being compared.
    RecordingPlayer* player = harness_->player();
    player->setURL(kStream);
    player->calls.clear();
    for (const QString& action : actions) perform(action);
    QCOMPARE(player->calls, calls);
    QCOMPARE(player->URL(), url);
    QVERIFY(harness_->errors.isEmpty());
  }

  // Each row names the tray volume item, the volume it must set, and the actions performed
  // beforehand. It also gives the slider value, the label text and the mute state, all of which
  // must stay as those earlier actions left them.
  void volumeItemsLeaveTheDisplay_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("readOut");
    QTest::addColumn<bool>("muted");
    const QStringList none;
    QTest::newRow("Вимкнути at start") << "N17" << 0 << none << 50 << "50" << false;
    QTest::newRow("20 at start") << "N101" << 20 << none << 50 << "50" << false;
    QTest::newRow("40 at start") << "N201" << 40 << none << 50 << "50" << false;
    QTest::newRow("60 at start") << "N601" << 60 << none << 50 << "50" << false;
    QTest::newRow("80 at start") << "N801" << 80 << none << 50 << "50" << false;
    QTest::newRow("100 at start") << "N1001" << 100 << none << 50 << "50" << false;
    QTest::newRow("60 after the slider went to 30")
        << QStringLiteral("N601") << 60 << QStringList{QStringLiteral("slider 30")} << 30 << QStringLiteral("30")
        << false;
    QTest::newRow("100 while muted") << QStringLiteral("N1001") << 100 << QStringList{QStringLiteral("mute")} << 50
                                     << QStringLiteral("Вимкн.") << true;
  }
  void volumeItemsLeaveTheDisplay() {
    QFETCH(QString, item);
    QFETCH(int, volume);
    QFETCH(QStringList, before);
    QFETCH(int, slider);
    QFETCH(QString, readOut);
    QFETCH(bool, muted);
    for (const QString& action : before) perform(action);
    RecordingPlayer* player = harness_->player();
    player->calls.clear();

    // The item is looked up by name. The contains check comes first because operator[] on a const
    // QMap yields a null pointer for a missing key, and trigger would then be called on null.
    const QMap<QString, QAction*> items{{QStringLiteral("N17"), Form1->N17},   {QStringLiteral("N101"), Form1->N101},
                                        {QStringLiteral("N201"), Form1->N201}, {QStringLiteral("N601"), Form1->N601},
                                        {QStringLiteral("N801"), Form1->N801}, {QStringLiteral("N1001"), Form1->N1001}};
    QVERIFY(items.contains(item));
    items[item]->trigger();

    // Exactly one call is expected, formatted from the row: for N601 the only recorded call is
    // "volume=60".
    QCOMPARE(player->calls, QStringList{QStringLiteral("volume=%1").arg(volume)});
    QCOMPARE(player->volume(), volume);
    QCOMPARE(Form1->sTrackBar1->value(), slider);
    QCOMPARE(Form1->sLabel2->text(), readOut);
    // The "mute" action clicks Image32, so in a muted state Image32 is hidden and Image34 is
    // shown. Unmuted, it is the other way round.
    QCOMPARE(Form1->Image32->isHidden(), muted);
    QCOMPARE(Form1->Image34->isHidden(), !muted);
  }

  void hintStartsAsTheProgramName() {
    QCOMPARE(Form1->CoolTrayIcon1->Hint(), QStringLiteral(".::Kvelora::."));
    QCOMPARE(trayIcon()->toolTip(), QStringLiteral(".::Kvelora::."));
  }

  // Hint() keeps the full text, and only the tooltip is cut. The rows show the cut counts
  // characters as a reader sees them, not UTF-16 units. 126 'a' plus the two-unit grin is 128
  // units and is kept whole. 126 'a' plus e, accent and 'b' keeps e with its accent and drops only
  // the 'b'.
  void hintIsCutAfter127Characters_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tooltip");
    const QString grin = QStringLiteral("\U0001F600");  // one character, two UTF-16 units
    const QString eAcute = QStringLiteral("e\u0301");   // e with a combining acute accent
    QTest::newRow("empty: no tooltip") << QString() << QString();
    QTest::newRow("126") << repeated(126) << repeated(126);
    QTest::newRow("127") << repeated(127) << repeated(127);
    QTest::newRow("128") << repeated(128) << repeated(127);
    QTest::newRow("surrogate pair is the 127th") << repeated(126) + grin << repeated(126) + grin;
    QTest::newRow("surrogate pair is the 128th") << repeated(127) + grin << repeated(127);
    QTest::newRow("surrogate pair at 127 of 128") << repeated(126) + grin + u'b' << repeated(126) + grin;
    QTest::newRow("combining mark stays with its letter") << repeated(126) + eAcute + u'b' << repeated(126) + eAcute;
    QTest::newRow("Cyrillic 128") << QString(128, u'ж') << QString(127, u'ж');
  }
  void hintIsCutAfter127Characters() {
    QFETCH(QString, hint);
    QFETCH(QString, tooltip);
    Form1->CoolTrayIcon1->setHint(hint);
    QCOMPARE(Form1->CoolTrayIcon1->Hint(), hint);
    QCOMPARE(trayIcon()->toolTip(), tooltip);
  }

  // The tooltip is the program name, " - " and the status, cut to 127. Here that is 16 + 13 + 200
  // = 229 units. All of them are single-unit characters, so left(127) gives the same cut as
  // counting characters.
  void statusChangeSetsTheCutHint() {
    const QString status = QStringLiteral("Буферизація: ") + QString(200, u'x');
    harness_->player()->reportStatus(status);
    const QString expected = (QStringLiteral(".::Kvelora::. - ") + status).left(127);
    QCOMPARE(trayIcon()->toolTip(), expected);
  }

  // The reason is stored as an int and cast back when emitted. Only Context is expected to open
  // the tray menu, and only DoubleClick to show the window and emit OnDblClick once.
  void mouse_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("menuOpens");
    QTest::addColumn<bool>("windowShown");
    QTest::newRow("single left click") << int(QSystemTrayIcon::Trigger) << false << false;
    QTest::newRow("middle button") << int(QSystemTrayIcon::MiddleClick) << false << false;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << false << false;
    QTest::newRow("right button opens the menu, the window stays hidden")
        << int(QSystemTrayIcon::Context) << true << false;
    QTest::newRow("left double click shows the window") << int(QSystemTrayIcon::DoubleClick) << false << true;
  }
  void mouse() {
    QFETCH(int, reason);
    QFETCH(bool, menuOpens);
    QFETCH(bool, windowShown);
    QVERIFY(!Form1->isVisible());
    QSignalSpy doubleClicks(Form1->CoolTrayIcon1, &TCoolTrayIcon::OnDblClick);
    Q_EMIT trayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
    // Events posted by the activation handler are processed before the menu and window are
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(Form1->trayp->isVisible(), menuOpens);
    QCOMPARE(Form1->isVisible(), windowShown);
    QCOMPARE(doubleClicks.count(), windowShown ? 1 : 0);
    // The popup menu is closed so it does not stay open after the row ends.
    Form1->trayp->hide();
  }

  // All three icons must list the same eight sizes, in the same order. For the 16 px image, the
  // sampled ball pixel is at (16*30/100, 16*72/100) = (4, 11). It must be fully opaque, with blue
  // above 150 and more than 60 above red.
  void iconIsTheProgramsInEverySize() {
    QVERIFY(Form1->CoolTrayIcon1->IconVisible());
    const QList<QSize> sizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    for (const QIcon& icon : {programIcon(), trayIcon()->icon(), Form1->windowIcon()}) {
      QCOMPARE(icon.availableSizes(), sizes);
      for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // A ball: transparent in the corner, opaque and blue below the loudspeaker.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        const QColor ball = image.pixelColor(size.width() * 30 / 100, size.height() * 72 / 100);
        QCOMPARE(ball.alpha(), 255);
        QVERIFY2(ball.blue() > 150 && ball.blue() > ball.red() + 60,
                 qPrintable(QStringLiteral("%1 px").arg(size.width())));
      }
    }
  }

  // The offscreen platform has no tray, so with the option on or off, minimising must leave the
  // window visible and minimised rather than hidden.
  void minimisingWithoutATrayIsOrdinary_data() {
    QTest::addColumn<bool>("minimizeToTray");
    QTest::newRow("option on") << true;
    QTest::newRow("option off") << false;
  }
  void minimisingWithoutATrayIsOrdinary() {
    QFETCH(bool, minimizeToTray);
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    Form1->CoolTrayIcon1->setMinimizeToTray(minimizeToTray);
    Form1->show();
    Form1->showMinimized();
    // The short wait lets the minimised state be processed before visibility is checked.
    QTest::qWait(50);
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->isMinimized());

    // "Показати" brings a minimised window back.
    Form1->N9->trigger();
    QTRY_VERIFY(!Form1->isMinimized());
    QVERIFY(Form1->isVisible());
    QVERIFY(harness_->errors.isEmpty());
  }

 private:
  // The Harness is created in init and destroyed in cleanup, so none of its state carries over
  // from one row to the next.
  std::unique_ptr<Harness> harness_;
};

QTEST_MAIN(TrayTest)
#include "test_tray.moc"
