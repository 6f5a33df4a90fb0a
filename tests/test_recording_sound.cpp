// Recording does not touch playback: the real player plays a local ICY radio through
// its own stream reader, heard in real time on a PulseAudio null sink's monitor, while
// the recorder starts and stops on the bytes that reader passes on. Around both
// moments the stream's steady tone goes on with no hole of kHoleMs or more (a stall, a
// re-opened stream or a restarted output would leave one), the files written decode,
// and the station was asked for once. Skips where PulseAudio cannot run.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "app/RecordingWiring.h"
#include "player/VlcPlayer.h"
#include "recording/Recorder.h"
#include "support/AudioCheck.h"
#include "support/NullSink.h"
#include "support/StreamServer.h"

using recording::Recorder;

namespace {

// The level is taken over short windows; a run of quiet ones this long is a hole. The
// fixture's own loop seam (the MP3 encoder's padding) is about 45 ms quiet, which no
// run of three whole windows fits in.
constexpr qint64 kWindowMs = 20;
constexpr qint64 kHoleMs = 60;
constexpr double kSoundDb = -50;

}  // namespace

class RecordingSoundTest : public QObject {
  Q_OBJECT

  std::unique_ptr<NullSink> sink_;

  // The first window from `from` on with a level of sound, or -1 within `spanMs`.
  qint64 firstSound(qint64 from, qint64 spanMs) {
    for (qint64 at = from; at < from + spanMs; at += kWindowMs) {
      if (!sink_->waitUntil(at + kWindowMs)) return -1;
      if (sink_->levelDb(at, at + kWindowMs) > kSoundDb) return at;
    }
    return -1;
  }

  // No hole from `from` to `to`; where the first one begins otherwise.
  QString holeBetween(qint64 from, qint64 to) {
    if (!sink_->waitUntil(to)) return QStringLiteral("the monitor stopped");
    qint64 quietSince = -1;
    for (qint64 at = from; at < to; at += kWindowMs) {
      if (sink_->levelDb(at, at + kWindowMs) > kSoundDb) {
        quietSince = -1;
        continue;
      }
      if (quietSince < 0) quietSince = at;
      if (at + kWindowMs - quietSince >= kHoleMs)
        return QStringLiteral("a hole at %1 ms of the span: ").arg(quietSince - from) +
               sink_->levels(qMax(from, quietSince - 500), quietSince + 500, kWindowMs);
    }
    return QString();
  }

 private Q_SLOTS:
  void initTestCase() {
    if (!audiocheck::available()) QSKIP("ffmpeg and ffprobe are needed (scripts/deps.sh test)");
    sink_ = std::make_unique<NullSink>();
    if (!sink_->failure().isEmpty()) QSKIP(qPrintable(sink_->failure()));
    sink_->useForThisProcess();
    QVERIFY(sink_->startRecording());
    QVERIFY(sink_->waitUntil(200));
  }
  void cleanupTestCase() { sink_.reset(); }

  // Recording starts a second into the steady sound, a title change cuts a song while
  // it runs (a file finished and the next begun on the writer's thread), and it stops
  // a few seconds later.
  void startAndStopLeaveNoGap() {
    QTemporaryDir dir;
    StreamServer server;
    server.setIcyTitle("Гурт - Перша");
    PlayerOptions options;
    options.vlcArguments = {QStringLiteral("--aout=pulse")};
    VlcPlayer player(nullptr, options);
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    player.choose(StationChoice{
        QStringLiteral("Тест радіо"), server.url(QStringLiteral("/radio.mp3")), {}, {}, titles::Encoding::Utf8});
    QTRY_VERIFY_WITH_TIMEOUT(recorder.canRecord(), 8000);

    const qint64 heard = firstSound(sink_->nowMs(), 5000);
    QVERIFY2(heard >= 0, "no sound came");
    const qint64 steady = heard + 300;  // past the output's own fade in
    QVERIFY(sink_->waitUntil(steady + 1000));
    const qint64 started = sink_->nowMs();
    QVERIFY(recorder.start(dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.currentFile().isEmpty(), 5000);
    server.setIcyTitle("Гурт - Друга");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    QVERIFY(sink_->waitUntil(sink_->nowMs() + 1000));
    const qint64 stopped = sink_->nowMs();
    recorder.stop();
    QVERIFY(!recorder.isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);

    // A second of sound before the press, all of it while recording, two after the stop.
    const QString hole = holeBetween(steady, stopped + 2000);
    QVERIFY2(
        hole.isEmpty(),
        qPrintable(
            QStringLiteral("recording began at %1 ms, ended at %2 ms; ").arg(started - steady).arg(stopped - steady) +
            hole));
    QCOMPARE(server.requests(), QStringList{QStringLiteral("/radio.mp3")});
    QCOMPARE(player.nowPlaying()->state().state, PlayerState::Playing);

    for (const QVariantList& done : finished) {
      const QString file = done[0].toString();
      QCOMPARE(audiocheck::decodeErrors(file), QString());
      QVERIFY2(audiocheck::seconds(file) > 0.5, qPrintable(file));
    }
    player.stop();
  }
};

QTEST_MAIN(RecordingSoundTest)
#include "test_recording_sound.moc"
