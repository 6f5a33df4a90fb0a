// End to end with the real player: choosing a row in a channel list plays that
// row's stream from a local server, sound and picture, and replaces the stream
// that played before.
#include <QtTest>

#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>

#include "catalogue/Catalogue.h"
#include "player/MediaPlayer.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "support/UserActions.h"
#include "support/WavTone.h"
#include "windows/Unit1.h"

namespace {
// Share of the picture that is not black: the video reached the widget.
double litShare(const QImage& image) {
  int lit = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
  }
  return lit / double((image.width() / 2) * (image.height() / 2));
}
}  // namespace

class ChannelPlaybackTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void choosingARowPlaysIt() {
    StreamServer server;
    Catalogue catalogue;
    catalogue.tv = {{}, {QStringLiteral("1. Смуги"), server.url(QStringLiteral("/bars.asf"))}};
    catalogue.radio = {{}, {QStringLiteral("1. Тон"), server.url(QStringLiteral("/tone.mp3"))}};
    catalogue.cameras = {{}};
    catalogue.elite = {{}};
    catalogue.reserve = {{}};
    QTemporaryDir audio;
    const QString wav = audio.filePath(QStringLiteral("out.wav"));
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = wav;
    options.catalogue = &catalogue;
    Harness harness(options);
    harness.start();
    Form1->show();

    // TV first: the picture reaches the video area.
    chooseRow(Form1->sComboBox3, 1);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->WMP->status().startsWith(QStringLiteral("Відтворення")), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(litShare(Form1->WMP->grab().toImage()) > 0.2, 10000);
    QCOMPARE(Form1->WMP->URL(), server.url(QStringLiteral("/bars.asf")));

    // Then radio: it replaces the TV stream at once, and the TV list keeps its row.
    chooseRow(Form1->sComboBox2, 1);
    QCOMPARE(Form1->WMP->URL(), server.url(QStringLiteral("/tone.mp3")));
    QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains(QStringLiteral("/tone.mp3")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(Form1->WMP->status().startsWith(QStringLiteral("Відтворення")), 15000);
    QTest::qWait(2000);
    QCOMPARE(Form1->sComboBox3->currentIndex(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 1, 10000);  // the TV stream was dropped

    harness.stop();  // the audio file is completed when the player is released
    const WavTone tone = WavTone::measure(wav, 1000.0, 2.0);
    QVERIFY2(tone.seconds > 1.0, qPrintable(QString::number(tone.seconds)));
    QVERIFY2(tone.share > 0.5, qPrintable(QString::number(tone.share)));
  }
};

QTEST_MAIN(ChannelPlaybackTest)
#include "test_channel_playback.moc"
