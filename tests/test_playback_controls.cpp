// The transport buttons, the volume slider with its read-out and loudspeaker
// pictures, the status handler and the ticker, driven against a recording player.
#include <QtTest>

#include <QLabel>
#include <QSlider>
#include <QTimer>

#include "platform/Controls.h"
#include "player/MediaPlayer.h"
#include "support/Harness.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"

namespace {
bool muted() { return Form1->Image34->isVisibleTo(Form1) && !Form1->Image32->isVisibleTo(Form1); }
// The largest difference of one colour channel between two pictures of one size
// (256 when the sizes differ). A picture drawn and then copied may round a little.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}
bool loud() { return Form1->Image32->isVisibleTo(Form1) && !Form1->Image34->isVisibleTo(Form1); }
}  // namespace

class PlaybackControlsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() {
    harness = std::make_unique<Harness>();
    harness->start();
    player = harness->player();
    player->calls.clear();
    Form1->show();
  }
  void cleanup() { harness.reset(); }

  void transport_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("urlAfter");
    QTest::newRow("full screen") << QStringLiteral("sBitBtn1") << QStringList{QStringLiteral("fullScreen=1")}
                                 << QStringLiteral("http://a.example/s");
    QTest::newRow("pause") << QStringLiteral("sBitBtn2") << QStringList{QStringLiteral("pause")}
                           << QStringLiteral("http://a.example/s");
    QTest::newRow("play") << QStringLiteral("sBitBtn3") << QStringList{QStringLiteral("play")}
                          << QStringLiteral("http://a.example/s");
    QTest::newRow("stop empties URL") << QStringLiteral("sBitBtn4")
                                      << QStringList{QStringLiteral("stop"), QStringLiteral("URL=")}
                                      << QStringLiteral("");
  }
  void transport() {
    QFETCH(QString, button);
    QFETCH(QStringList, calls);
    QFETCH(QString, urlAfter);
    player->url = QStringLiteral("http://a.example/s");
    Form1->findChild<QPushButton*>(button)->click();
    QCOMPARE(player->calls, calls);
    QCOMPARE(player->URL(), urlAfter);
    QCOMPARE(Form1->sLabel2->text(), QStringLiteral("50"));  // the volume display is untouched
    QVERIFY(harness->errors.isEmpty());
  }

  void doubleClickGoesFullScreenWhateverTheButton_data() {
    QTest::addColumn<short>("button");
    QTest::newRow("left") << short(1);
    QTest::newRow("right") << short(2);
    QTest::newRow("middle") << short(4);
  }
  void doubleClickGoesFullScreenWhateverTheButton() {
    QFETCH(short, button);
    Q_EMIT player->DoubleClick(button, 0, 10, 20);
    Q_EMIT player->DoubleClick(button, 1, 10, 20);  // again during full screen: the same request
    QCOMPARE(player->calls, (QStringList{QStringLiteral("fullScreen=1"), QStringLiteral("fullScreen=1")}));
  }

  // Each step is a slider position p (>= 0), or "mute" / "unmute" clicks.
  void volume_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("readOut");
    QTest::addColumn<bool>("mutedPicture");
    QTest::newRow("down to 1 from above")
        << QStringList{QStringLiteral("30"), QStringLiteral("1")} << 1 << 1 << QStringLiteral("1") << false;
    QTest::newRow("up to 1 from 0") << QStringList{QStringLiteral("0"), QStringLiteral("1")} << 1 << 1
                                    << QStringLiteral("1") << true;
    QTest::newRow("0 reads 0, not off") << QStringList{QStringLiteral("0")} << 0 << 0 << QStringLiteral("0") << true;
    QTest::newRow("2 brings the speaker back")
        << QStringList{QStringLiteral("0"), QStringLiteral("2")} << 2 << 2 << QStringLiteral("2") << false;
    QTest::newRow("100") << QStringList{QStringLiteral("100")} << 100 << 100 << QStringLiteral("100") << false;
    QTest::newRow("mute") << QStringList{QStringLiteral("mute")} << 0 << 50 << QStringLiteral("Вимкн.") << true;
    QTest::newRow("mute, unmute at 80") << QStringList{QStringLiteral("80"), QStringLiteral("mute"),
                                                       QStringLiteral("unmute")}
                                        << 50 << 80 << QStringLiteral("50") << false;
    QTest::newRow("mute, then slider 30")
        << QStringList{QStringLiteral("mute"), QStringLiteral("30")} << 30 << 30 << QStringLiteral("30") << false;
  }
  void volume() {
    QFETCH(QStringList, steps);
    QFETCH(int, volume);
    QFETCH(int, slider);
    QFETCH(QString, readOut);
    QFETCH(bool, mutedPicture);
    for (const QString& step : steps) {
      if (step == QStringLiteral("mute")) {
        Q_EMIT Form1->Image32->Click();
      } else if (step == QStringLiteral("unmute")) {
        Q_EMIT Form1->Image34->Click();
      } else {
        Form1->sTrackBar1->setValue(step.toInt());
      }
    }
    QCOMPARE(player->volume(), volume);
    QCOMPARE(Form1->sTrackBar1->value(), slider);
    QCOMPARE(Form1->sLabel2->text(), readOut);
    QVERIFY(mutedPicture ? muted() : loud());
    QVERIFY(Form1->sLabel2->width() >= Form1->sLabel2->sizeHint().width());
  }

  void failingVolumeCall_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("readOut");
    QTest::addColumn<bool>("mutedPicture");
    // The slider: nothing after the volume call happens.
    QTest::newRow("slider to 0") << "0"
                                 << "50" << false;
    // Mute and unmute swap the pictures before the volume call.
    QTest::newRow("mute") << "mute"
                          << "50" << true;
  }
  void failingVolumeCall() {
    QFETCH(QString, step);
    QFETCH(QString, readOut);
    QFETCH(bool, mutedPicture);
    player->failing.insert(QStringLiteral("volume"));
    if (step == QStringLiteral("mute")) {
      Q_EMIT Form1->Image32->Click();
    } else {
      Form1->sTrackBar1->setValue(step.toInt());
    }
    QCOMPARE(harness->errors.size(), 1);
    QCOMPARE(Form1->sLabel2->text(), readOut);
    QVERIFY(mutedPicture ? muted() : loud());
  }

  void statusGoesToTickerAndTrayHint() {
    QCOMPARE(Form1->CoolTrayIcon1->Hint(), QStringLiteral(".::Kvelora::."));
    player->reportStatus(QStringLiteral("Підключення..."));  // the ticker runs with words
    player->calls.clear();
    Form1->sLabel4->move(-40, 10);
    player->reportStatus(QStringLiteral("Відтворення"));
    QCOMPARE(Form1->sLabel4->text(), QStringLiteral("Відтворення"));
    QCOMPARE(Form1->sLabel4->x(), -40);  // the position is not touched
    QCOMPARE(Form1->sLabel4->width(), Form1->sLabel4->fontMetrics().horizontalAdvance(QStringLiteral("Відтворення")));
    QCOMPARE(Form1->CoolTrayIcon1->Hint(), QStringLiteral(".::Kvelora::. - Відтворення"));
    // Two separate queries of the status.
    QCOMPARE(player->calls.count(QStringLiteral("status")), 2);
  }

  void failingStatusRead() {
    player->failing.insert(QStringLiteral("status"));
    player->reportStatus(QStringLiteral("x"));
    QCOMPARE(harness->errors.size(), 1);
    QVERIFY(Form1->sLabel4->text().isEmpty());
    QCOMPARE(Form1->CoolTrayIcon1->Hint(), QStringLiteral(".::Kvelora::."));
  }

  void tickerMovesAndWraps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("listShown");
    QTest::newRow("empty label, 3 pixels") << "" << true;
    QTest::newRow("long status") << "Підключення до сервера... буферизація 100 %" << true;
    QTest::newRow("list hidden") << "Зупинено" << false;
  }
  void tickerMovesAndWraps() {
    QFETCH(QString, text);
    QFETCH(bool, listShown);
    Form1->Timer1->stop();
    if (!listShown) Form1->sBitBtn8Click();
    if (!text.isEmpty()) player->reportStatus(text);
    Form1->Timer1->stop();
    // Where the label stands as built. Where the ticks its blank label made before the
    // status came leave it is test_ticker_pixels' case.
    Form1->sLabel4->move(16, Form1->sLabel4->y());
    const int width = Form1->sLabel4->width();
    QCOMPARE(width, text.isEmpty() ? 3 : Form1->sLabel4->fontMetrics().horizontalAdvance(text));
    QCOMPARE(Form1->sLabel4->x(), 16);
    Form1->Timer1Timer();
    QCOMPARE(Form1->sLabel4->x(), 15);
    // Run until the label has just left the strip: left + width = 0. It stays one tick.
    while (Form1->sLabel4->x() + width > 0) Form1->Timer1Timer();
    QCOMPARE(Form1->sLabel4->x(), -width);
    // The next tick takes it to -(width + 1), strictly out of view: it jumps to the
    // window's outer width in that same tick.
    Form1->Timer1Timer();
    QCOMPARE(Form1->sLabel4->x(), Form1->Width());
    QVERIFY(Form1->Width() >= (listShown ? 519 : 322));
    QVERIFY(Form1->Width() < (listShown ? 519 + 40 : 322 + 40));
  }

  // The ticker draws its text from a picture made once per text: after each new
  // status and each new palette it must show just what a plain label would.
  void tickerDrawsWhatALabelDraws() {
    QLabel reference(Form1->sGroupBox1);
    const auto sameAsReference = [&] {
      reference.setText(Form1->sLabel4->text());
      reference.setFont(Form1->sLabel4->font());
      reference.setPalette(Form1->sLabel4->palette());
      reference.resize(Form1->sLabel4->size());
      return largestDifference(Form1->sLabel4->grab().toImage(), reference.grab().toImage()) <= 2;
    };
    player->reportStatus(QStringLiteral("Підключення..."));
    QVERIFY(sameAsReference());
    player->reportStatus(QStringLiteral("Буферизація 12 %"));
    QVERIFY(sameAsReference());
    player->reportStatus(QStringLiteral("Буферизація 21 %"));  // the same width
    QVERIFY(sameAsReference());
    QPalette red = Form1->sGroupBox1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Form1->sGroupBox1->setPalette(red);
    QCOMPARE(Form1->sLabel4->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::red));
    QVERIFY(sameAsReference());
  }

  // The ticker runs while the window can be seen, not while it is minimised or
  // hidden; it goes on from where it stood when the window is back.
  void tickerRunsOnlyWhileSeen() {
    QCOMPARE(Form1->Timer1->interval(), 16);
    player->reportStatus(QStringLiteral("Відтворення"));  // with no words it does not tick at all
    QVERIFY(Form1->isVisible());
    QVERIFY(Form1->Timer1->isActive());
    Form1->showMinimized();
    QVERIFY(!Form1->Timer1->isActive());
    const int left = Form1->sLabel4->x();
    QTest::qWait(100);
    QCOMPARE(Form1->sLabel4->x(), left);
    Form1->showNormal();
    QVERIFY(Form1->Timer1->isActive());
    Form1->hide();
    QVERIFY(!Form1->Timer1->isActive());
    Form1->show();
    QTRY_VERIFY(Form1->sLabel4->x() != left);
  }

 private:
  std::unique_ptr<Harness> harness;
  RecordingPlayer* player = nullptr;
};

QTEST_MAIN(PlaybackControlsTest)
#include "test_playback_controls.moc"
