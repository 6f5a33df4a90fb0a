// The sound of a radio stream read by the program's own reader, heard in real time on
// a PulseAudio null sink's monitor: from the first sound on, every 100 ms of the
// stream's steady tone is there, while its ICY titles come and change, so the reader's
// buffering and the metadata it strips leave no gap. Skips where PulseAudio cannot run.
#include <QtTest>

#include <memory>

#include "player/VlcPlayer.h"
#include "support/NullSink.h"
#include "support/StreamServer.h"

class StreamReaderSoundTest : public QObject {
  Q_OBJECT

  std::unique_ptr<NullSink> sink_;
  std::unique_ptr<StreamServer> streams_;

 private Q_SLOTS:
  void initTestCase() {
    sink_ = std::make_unique<NullSink>();
    if (!sink_->failure().isEmpty()) QSKIP(qPrintable(sink_->failure()));
    sink_->useForThisProcess();
    QVERIFY(sink_->startRecording());
    QVERIFY(sink_->waitUntil(200));
    streams_ = std::make_unique<StreamServer>();
  }
  void cleanupTestCase() {
    streams_.reset();
    sink_.reset();
  }

  void noGapWhileTitlesPass_data() {
    QTest::addColumn<bool>("reader");
    QTest::newRow("the program's reader") << true;
    QTest::newRow("libVLC's own access") << false;
  }
  void noGapWhileTitlesPass() {
    QFETCH(bool, reader);
    streams_->clearRequests();
    streams_->setIcyTitle("Гурт - Перша");
    PlayerOptions options;
    options.streamReader = reader;
    options.vlcArguments = {QStringLiteral("--aout=pulse")};
    VlcPlayer player(nullptr, options);
    player.setURL(streams_->url(QStringLiteral("/radio.mp3")));
    QTRY_VERIFY_WITH_TIMEOUT(player.status().startsWith(QStringLiteral("Відтворення")), 8000);
    // The first sound on the monitor, then six seconds of it, a new title half way.
    qint64 start = sink_->nowMs();
    QVERIFY(sink_->waitUntil(start + 3000));
    for (qint64 at = start; at < start + 3000; at += 20) {
      if (sink_->levelDb(at, at + 20) > -40) {
        start = at + 200;  // past the output's own fade in
        break;
      }
    }
    streams_->setIcyTitle("Гурт - Друга");
    QVERIFY(sink_->waitUntil(start + 6000));
    const QString trace = sink_->levels(start, start + 6000, 100);
    for (qint64 at = start; at < start + 6000; at += 100)
      QVERIFY2(sink_->levelDb(at, at + 100) > -50, qPrintable(QStringLiteral("at %1 ms: ").arg(at - start) + trace));
    QTRY_COMPARE_WITH_TIMEOUT(player.status(), QStringLiteral("Відтворення: Гурт - Друга"), 5000);
    if (reader) QCOMPARE(streams_->requests().count(QStringLiteral("/radio.mp3")), 1);
  }
};

QTEST_MAIN(StreamReaderSoundTest)
#include "test_stream_reader_sound.moc"
