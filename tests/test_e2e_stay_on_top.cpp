// Stay-on-top under a real window manager: "Зберегти" re-creates the main window's
// native window, which comes back above other windows, at the same place, at the
// same opacity, with its web view alive and its stream and picture playing on.
#include <QtTest>

#include <QCheckBox>
#include <QWindow>

#include "app/WebEngineStartup.h"
#include "platform/Controls.h"
#include "player/VlcPlayer.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "support/XDesktop.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
  return xdesktop::run(program, arguments).trimmed();
}

// The main window's X window, once every request made so far has reached the server.
QString nativeId() {
  QGuiApplication::sync();
  return QString::number(Form1->windowHandle()->winId());
}

bool above() {
  return run(QStringLiteral("xprop"), {QStringLiteral("-id"), nativeId(), QStringLiteral("_NET_WM_STATE")})
      .contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

QString opacityProperty() {
  return run(QStringLiteral("xprop"), {QStringLiteral("-id"), nativeId(), QStringLiteral("_NET_WM_WINDOW_OPACITY")})
      .section(u'=', 1)
      .trimmed();
}

// The client area's place on the screen, as the X server has it.
QPoint clientOnScreen() {
  const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), nativeId()});
  return QPoint(
      QRegularExpression(QStringLiteral(R"(Absolute upper-left X:\s+(-?\d+))")).match(info).captured(1).toInt(),
      QRegularExpression(QStringLiteral(R"(Absolute upper-left Y:\s+(-?\d+))")).match(info).captured(1).toInt());
}

bool mapped() {
  return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), nativeId()}).contains(QStringLiteral("IsViewable"));
}

}  // namespace

class StayOnTopEndToEnd : public QObject {
  Q_OBJECT
 public:
  static void initMain() { prepareWebEngine(); }

 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void saveTogglesStayOnTop() {
    Harness::Options options;
    options.realBrowser = true;
    options.siteBase = QStringLiteral("http://127.0.0.1:9");
    options.skins = true;  // the program's own frame, as the user has it
    Harness harness(options);
    harness.start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTest::qWait(500);
    Form1->setAlphaBlendValue(200);
    QTest::qWait(200);
    const QPoint place = clientOnScreen();
    const QString opacity = opacityProperty();
    QCOMPARE(opacity, QString::number(qRound64(200 / 255.0 * 0xffffffff)));
    QVERIFY(!above());

    for (const bool onTop : {true, true, false}) {
      Form2->Show();
      QVERIFY(QTest::qWaitForWindowExposed(Form2));
      Form2->sCheckBox1->setChecked(onTop);
      Form2->sBitBtn1->click();
      QTRY_VERIFY(mapped());
      QTRY_COMPARE(above(), onTop);
      QTRY_COMPARE(clientOnScreen(), place);
      QCOMPARE(opacityProperty(), opacity);
      QCOMPARE(Form1->AlphaBlendValue(), 200);
      QVERIFY(!Form2->isVisible());
    }
    QVERIFY(harness.errors.isEmpty());
  }

  // The video is painted into an ordinary widget, so the re-creation neither drops
  // the connection nor stops the frames.
  void streamPlaysOnAcrossTheRecreation() {
    StreamServer server;
    QTemporaryDir audio;
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = audio.filePath(QStringLiteral("out.wav"));
    options.skins = true;
    Harness harness(options);
    harness.start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    auto* player = qobject_cast<VlcPlayer*>(Form1->WMP);
    QVERIFY(player);
    QTRY_VERIFY_WITH_TIMEOUT(player->isAvailable(), 10000);
    player->setURL(server.url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty(), 15000);
    const QString playing = player->status();

    // Distinct frames that reach the player within the given time.
    const auto framesIn = [player](int ms) {
      QSet<qint64> frames;
      QElapsedTimer timer;
      timer.start();
      while (timer.elapsed() < ms) {
        frames.insert(player->picture().frame().cacheKey());
        QTest::qWait(20);
      }
      return frames.size();
    };
    QVERIFY(framesIn(1000) >= 5);

    for (const bool onTop : {true, false}) {
      Form2->Show();
      Form2->sCheckBox1->setChecked(onTop);
      Form2->sBitBtn1->click();
      QTRY_COMPARE(above(), onTop);
      QVERIFY2(framesIn(1000) >= 5, "frames stopped after the re-creation");
      QTRY_VERIFY(mapped());
    }
    QCOMPARE(player->status(), playing);
    QCOMPARE(server.requests().count(QStringLiteral("/bars.asf")), 1);  // never reconnected
    QCOMPARE(server.openConnections(), 1);
    QVERIFY(!Form1->WMP->grab().toImage().isNull());
    QVERIFY(harness.errors.isEmpty());
  }
};

QTEST_MAIN(StayOnTopEndToEnd)
#include "test_e2e_stay_on_top.moc"
