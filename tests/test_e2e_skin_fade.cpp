// The fade between skins on a real X display: every assignment of a skin name, the
// skin in force included, fades each shown window from what it showed to the new
// look in about 200 ms; a change during a fade starts from what is on the screen; a
// stream keeps playing, its frames arriving, across the change.
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "player/VlcPlayer.h"
#include "skins/SkinFade.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"

namespace {

// The channel panel of the main window as the screen shows it (no video there).
QImage panelOnScreen() {
  QGuiApplication::sync();
  const QPoint corner = Form1->client()->mapTo(Form1, QPoint(328, 0));
  return Form1->screen()->grabWindow(Form1->windowHandle()->winId(), corner.x(), corner.y(), 185, 260).toImage();
}

double difference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); y += 2) {
    for (int x = 0; x < a.width(); x += 2) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * (a.width() / 2) * (a.height() / 2));
}

struct Capture {
  qint64 ms;
  QImage picture;
  bool fading;  // a fade still covered the main window
};

// Pictures of the panel taken as fast as the screen gives them, for `ms`.
QList<Capture> captureFor(int ms) {
  QList<Capture> pictures;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    pictures.append({timer.elapsed(), panelOnScreen(), Form1->findChild<SkinFade*>() != nullptr});
    QTest::qWait(10);
  }
  return pictures;
}

}  // namespace

class SkinFadeEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void fadesFromOldToNew_data() {
    using skins::Skin;
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("WLM to Dark") << skins::nameOf(Skin::Wlm) << skins::nameOf(Skin::Dark);
    QTest::newRow("Dark to Calcium") << skins::nameOf(Skin::Dark) << skins::nameOf(Skin::Calcium);
    QTest::newRow("Стандартний to WLM") << skins::nameOf(Skin::Standard) << skins::nameOf(Skin::Wlm);
    QTest::newRow("the skin in force again") << skins::nameOf(Skin::Calcium) << skins::nameOf(Skin::Calcium);
  }
  void fadesFromOldToNew() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    Harness::Options options;
    options.skins = true;
    Harness harness(options);
    harness.start();
    Form1->sSkinManager1->setSkinName(from);
    Form1->show();
    Form2->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTest::qWait(600);
    Form1->activateWindow();
    QTest::qWait(300);
    const QImage old = panelOnScreen();

    Form1->sSkinManager1->setSkinName(to);
    // Both shown windows fade; the hidden ones take the skin without one.
    QVERIFY(Form1->findChild<SkinFade*>());
    QVERIFY(Form2->findChild<SkinFade*>());
    QVERIFY(!Form1->findChild<SkinFade*>()->isHidden());
    const QList<Capture> pictures = captureFor(450);
    // The change is complete within about 300 ms.
    const auto done = std::find_if(pictures.cbegin(), pictures.cend(), [](const Capture& c) { return !c.fading; });
    QVERIFY(done != pictures.cend());
    QVERIFY2(done->ms <= 320, qPrintable(QString::number(done->ms)));
    const QImage fresh = panelOnScreen();

    if (from != to) {
      QVERIFY(difference(old, fresh) > 10);
      // Some pictures lie between the two looks, and by about 300 ms the new look stands.
      int between = 0;
      for (const Capture& capture : pictures) {
        const double toOld = difference(capture.picture, old), toNew = difference(capture.picture, fresh);
        if (toOld > 2 && toNew > 2) ++between;
        if (capture.ms >= 320) QVERIFY2(toNew < 1, qPrintable(QStringLiteral("%1 ms: %2").arg(capture.ms).arg(toNew)));
      }
      QVERIFY2(between >= 2, qPrintable(QString::number(between)));
    } else {
      QVERIFY(difference(old, fresh) < 1);
    }
  }

  // A change during a fade starts from the picture on the screen: no jump back to a full look.
  void changeDuringFadeStartsFromScreen() {
    Harness::Options options;
    options.skins = true;
    Harness harness(options);
    harness.start();
    Form1->sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Standard));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTest::qWait(600);
    const QImage light = panelOnScreen();
    Form1->sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Dark));
    QTest::qWait(100);
    const QImage midway = panelOnScreen();
    Form1->sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Standard));
    const QImage restarted = panelOnScreen();
    QTest::qWait(500);
    QVERIFY2(difference(midway, light) > 5, "the first fade had not begun");
    QVERIFY2(difference(restarted, midway) < difference(midway, light) / 3,
             qPrintable(QStringLiteral("%1 vs %2").arg(difference(restarted, midway)).arg(difference(midway, light))));
    QVERIFY(difference(panelOnScreen(), light) < 1);
  }

  void streamPlaysOnAcrossSkinChanges() {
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
    QVERIFY(player && player->isAvailable());
    player->setURL(server.url(QStringLiteral("/bars.asf")));
    QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty(), 15000);
    const QString playing = player->status();

    QSet<qint64> frames;
    QElapsedTimer timer;
    timer.start();
    int changes = 0;
    while (timer.elapsed() < 1500) {
      if (timer.elapsed() > changes * 300 && changes < 4) {
        Form1->sSkinManager1->setSkinName(skins::table()[changes++].name);
      }
      frames.insert(player->picture().frame().cacheKey());
      QTest::qWait(20);
    }
    QCOMPARE(changes, 4);
    QVERIFY2(frames.size() >= 8, qPrintable(QString::number(frames.size())));
    QCOMPARE(player->status(), playing);
    QCOMPARE(server.requests().count(QStringLiteral("/bars.asf")), 1);
  }
};

QTEST_MAIN(SkinFadeEndToEnd)
#include "test_e2e_skin_fade.moc"
