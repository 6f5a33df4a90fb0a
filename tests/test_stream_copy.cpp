// Recording a stream the player's reader does not read: a live HLS channel with picture
// and sound (support/LiveHls.h), played by the real player, is recorded by opening it a
// second time into MPEG-TS. However the recording ends (stop(), the player's Stop,
// another station) the file takes its name, keeps both streams and decodes without a
// complaint, and what plays never stops or starts again. A station's own user agent
// and referrer go with the second opening; one that meets 404 stops the recording
// with a message while playback goes on; a kill leaves a file that the next start
// names and that plays.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "app/RecordingWiring.h"
#include "player/VlcPlayer.h"
#include "recording/FileNames.h"
#include "recording/Recorder.h"
#include "support/AudioCheck.h"
#include "support/LiveHls.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

using recording::Recorder;

namespace {

const QString kWhen = QStringLiteral(" - \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d");

// ffprobe's word on a file: the kinds of its streams, in order, and its length in seconds.
struct Probe {
  QStringList streams;
  double seconds = -1;
};

Probe probe(const QString& path) {
  QProcess ffprobe;
  ffprobe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type:format=duration"), QStringLiteral("-of"),
                 QStringLiteral("default=nw=1"), path});
  ffprobe.waitForFinished(30000);
  Probe result;
  for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split(u'\n')) {
    if (line.startsWith(QLatin1String("codec_type="))) result.streams.append(line.mid(11));
    if (line.startsWith(QLatin1String("duration="))) result.seconds = line.mid(9).toDouble();
  }
  result.streams.sort();
  result.streams.removeDuplicates();  // each stream is told of again within its program
  return result;
}

// Mounts a tmpfs of `size` at `path`; false where mounting is not allowed.
bool mountTmpfs(const QString& path, const QByteArray& size) {
  return QProcess::execute(QStringLiteral("mount"),
                           {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                            QStringLiteral("size=") + QString::fromLatin1(size), QStringLiteral("tmpfs"), path}) == 0;
}

void unmount(const QString& path) { QProcess::execute(QStringLiteral("umount"), {path}); }

QStringList filesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

// The file is a whole recording: picture and sound, at least `atLeast` seconds, decoding cleanly.
void verifyPlays(const QString& path, double atLeast) {
  const Probe found = probe(path);
  QCOMPARE(found.streams, (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
  QVERIFY2(found.seconds >= atLeast, qPrintable(QString::number(found.seconds)));
  QCOMPARE(audiocheck::decodeErrors(path), QString());
}

}  // namespace

class StreamCopyTest : public QObject {
  Q_OBJECT

  SilentPlayer silent_;

  static void waitPlaying(VlcPlayer& player) {
    QTRY_COMPARE_WITH_TIMEOUT(player.nowPlaying()->state().state, PlayerState::Playing, 15000);
  }

 private Q_SLOTS:
  void initTestCase() {
    if (!audiocheck::available()) QSKIP("ffmpeg and ffprobe are needed (scripts/deps.sh test)");
  }

  // The folder and the station's name hold what libVLC's option chain would otherwise
  // read as its own (",", "}", quotes, a backslash): the file lands where it should.
  void recordsWhatPlaysAsTs_data() {
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("folder");  // under the test's folder
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("stem");  // the file's name before its date and time
    QTest::addColumn<QString>("status");
    QTest::newRow("stop") << QStringLiteral("Тест ТБ") << QStringLiteral("tv") << QStringLiteral("stop")
                          << QStringLiteral("Тест ТБ") << QStringLiteral("Запис зупинено.");
    QTest::newRow("player stops") << QStringLiteral("Канал {HD}, \"плюс\"") << QStringLiteral("a}b,c'd\"e\\f")
                                  << QStringLiteral("player") << QStringLiteral("Канал {HD}, _плюс_")
                                  << QStringLiteral("Запис зупинено: відтворення зупинено.");
    QTest::newRow("another station") << QStringLiteral("../x:y") << QStringLiteral("тека з пробілом")
                                     << QStringLiteral("station") << QStringLiteral("_x_y")
                                     << QStringLiteral("Запис зупинено: вибрано іншу станцію.");
  }
  void recordsWhatPlaysAsTs() {
    QFETCH(QString, station);
    QFETCH(QString, folder);
    QFETCH(QString, ending);
    QFETCH(QString, stem);
    QFETCH(QString, status);
    QTemporaryDir dir;
    const QString target = dir.filePath(folder);
    LiveHls channel;
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    QSignalSpy statuses(&recorder, &Recorder::statusChanged);
    player.choose(StationChoice{station, channel.url(), {}, {}, titles::Encoding::Auto});
    waitPlaying(player);
    QVERIFY(!recorder.canRecord());  // the reader does not read HLS
    QSignalSpy states(player.nowPlaying(), &NowPlaying::stateChanged);

    QVERIFY(recorder.start(target));
    QVERIFY(recorder.isRecording());
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.currentFile().isEmpty(), 5000);
    const QString written = recorder.currentFile();
    QCOMPARE(QFileInfo(written).absolutePath(), QFileInfo(target).absoluteFilePath());
    QVERIFY2(QRegularExpression(u'^' + QRegularExpression::escape(stem) + kWhen + QStringLiteral("\\.ts$"))
                 .match(QFileInfo(written).fileName())
                 .hasMatch(),
             qPrintable(written));
    // Recording ~3 s: the temporary file grows meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(written + recording::partSuffix()).size() > 60 * 1024, 15000);
    QTest::qWait(1000);

    // The user is told once that the stream was opened again.
    int told = 0;
    for (const QList<QVariant>& args : statuses) told += args[0].toString().contains(QStringLiteral("друге з'єднання"));
    QCOMPARE(told, 1);
    QCOMPARE(channel.server().requests().count(QStringLiteral("/tv/live.m3u8")), 2);

    if (ending == QLatin1String("stop"))
      recorder.stop();
    else if (ending == QLatin1String("player"))
      player.stop();
    else
      player.choose(StationChoice{QStringLiteral("Інша"),
                                  channel.server().base() + QStringLiteral("/none.m3u8"),
                                  {},
                                  {},
                                  titles::Encoding::Auto});
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(recorder.status(), status);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished[0][0].toString(), written);
    QCOMPARE(filesIn(target), QStringList{QFileInfo(written).fileName()});
    if (ending == QLatin1String("stop")) {
      // Playback never stopped or started again, and plays on.
      for (const QList<QVariant>& args : states) {
        const PlayerStatus state = args[0].value<PlayerStatus>();
        QVERIFY2(state.state == PlayerState::Playing || state.state == PlayerState::Buffering,
                 qPrintable(state.text()));
      }
      QCOMPARE(player.nowPlaying()->state().state, PlayerState::Playing);
    }
    verifyPlays(written, 2.0);
  }

  // The station's own user agent and referrer, which its server insists on, go with
  // the second opening too.
  void stationHeadersGoWithIt() {
    QTemporaryDir dir;
    StreamServer server;
    server.setRequiredHeaders("TV-Box/2.0", "https://tv.example/");
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    QSignalSpy failed(&recorder, &Recorder::failed);
    const StreamHeaders headers{QStringLiteral("TV-Box/2.0"), QStringLiteral("https://tv.example/")};
    player.choose(StationChoice{QStringLiteral("Захищений"),
                                server.url(QStringLiteral("/guarded/live.m3u8")),
                                headers,
                                {},
                                titles::Encoding::Auto});
    waitPlaying(player);
    QVERIFY(recorder.start(dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.currentFile().isEmpty(), 5000);
    const QString written = recorder.currentFile();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(written + recording::partSuffix()).size() > 20 * 1024, 15000);
    QCOMPARE(server.requests().count(QStringLiteral("/guarded/live.m3u8")), 2);
    recorder.stop();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(failed.isEmpty());
    QCOMPARE(probe(written).streams, QStringList{QStringLiteral("audio")});
    QCOMPARE(audiocheck::decodeErrors(written), QString());
  }

  // The channel is gone for a new client: the second opening meets 404. Recording
  // stops with a message, leaves no file, and the player plays on.
  void secondOpeningRefused() {
    QTemporaryDir dir;
    LiveHls channel;
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QSignalSpy recording(&recorder, &Recorder::recordingChanged);
    player.choose(StationChoice{QStringLiteral("Тест ТБ"), channel.url(), {}, {}, titles::Encoding::Auto});
    waitPlaying(player);
    channel.setMasterGone(true);
    QVERIFY(recorder.start(dir.path()));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 15000);
    QVERIFY(!recorder.isRecording());
    QCOMPARE(recording.size(), 2);
    QCOMPARE(recording[1][0].toBool(), false);
    QVERIFY2(failed[0][0].toString().startsWith(QStringLiteral("Запис зупинено: сервер не дав потік удруге")),
             qPrintable(failed[0][0].toString()));
    QCOMPARE(recorder.status(), failed[0][0].toString());
    QCOMPARE(filesIn(dir.path()), QStringList{});
    // The player goes on fetching new segments and plays.
    const int fetched = int(channel.server().requests().filter(QStringLiteral("/tv/seg-")).size());
    QTRY_VERIFY_WITH_TIMEOUT(channel.server().requests().filter(QStringLiteral("/tv/seg-")).size() >= fetched + 2,
                             10000);
    QCOMPARE(player.nowPlaying()->state().state, PlayerState::Playing);
  }

  // A folder that cannot be written or a disk too full stops the recording with a
  // message; playback goes on, and what was written is kept, named cut short, and plays.
  void faultsStopRecording_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("words");
    QTest::newRow("folder blocked by a file") << QStringLiteral("blocked") << QStringLiteral("не вдається писати");
    QTest::newRow("too little space to begin") << QStringLiteral("small disk") << QStringLiteral("закінчилося місце");
    QTest::newRow("disk fills while writing") << QStringLiteral("disk fills") << QStringLiteral("закінчилося місце");
  }
  void faultsStopRecording() {
    QFETCH(QString, fault);
    QFETCH(QString, words);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("recordings"));
    Recorder::Limits limits;
    if (fault == QLatin1String("blocked")) {
      QFile file(dir.filePath(QStringLiteral("file")));
      QVERIFY(file.open(QIODevice::WriteOnly));
      folder = dir.filePath(QStringLiteral("file/recordings"));
    } else {
      QDir().mkpath(folder);
      if (!mountTmpfs(folder, "128k")) QSKIP("a tmpfs cannot be mounted here (needs root)");
      if (fault == QLatin1String("disk fills")) limits.space = {0, 0};  // the disk itself runs out
    }
    auto unmountAtEnd = qScopeGuard([&] {
      if (fault != QLatin1String("blocked")) unmount(folder);
    });
    LiveHls channel;
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder(limits);
    followPlayer(&recorder, &player);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    player.choose(StationChoice{QStringLiteral("Тест ТБ"), channel.url(), {}, {}, titles::Encoding::Auto});
    waitPlaying(player);
    QVERIFY(recorder.start(folder));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    const QString message = failed[0][0].toString();
    QVERIFY2(message.contains(words), qPrintable(message));
    QCOMPARE(message.contains(QStringLiteral("Що записано, збережено")), fault == QLatin1String("disk fills"));
    QVERIFY(!recorder.isRecording());
    QCOMPARE(recorder.status(), message);
    QCOMPARE(player.nowPlaying()->state().state, PlayerState::Playing);
    if (fault == QLatin1String("disk fills")) {
      QTRY_COMPARE(finished.size(), 1);
      const QString name = QFileInfo(finished[0][0].toString()).fileName();
      QVERIFY2(QRegularExpression(QStringLiteral("^Тест ТБ") + kWhen + QStringLiteral(" \\(обірвано\\)\\.ts$"))
                   .match(name)
                   .hasMatch(),
               qPrintable(name));
      QCOMPARE(filesIn(folder), QStringList{name});
      verifyPlays(QDir(folder).filePath(name), 1.0);
    } else {
      QCOMPARE(filesIn(folder), QStringList());
    }
  }

  // Killed while recording: the temporary file stays on disk, and the next start gives
  // it its name, marked as cut short; it plays up to where it was cut.
  void killLeavesPlayableTs() {
    QTemporaryDir dir;
    LiveHls channel;
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(KVELORA_RECORDER_RUN),
                {channel.url(), dir.path(), silent_.wavPath(QStringLiteral("kill.wav"))});
    QVERIFY(child.waitForStarted());
    auto killAtEnd = qScopeGuard([&] {
      child.kill();
      child.waitForFinished();
    });
    QString part;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const QStringList parts = QDir(dir.path()).entryList({QStringLiteral("*.ts") + recording::partSuffix()});
          if (parts.isEmpty()) return false;
          part = dir.filePath(parts.first());
          return QFileInfo(part).size() > 60 * 1024;
        }(),
        20000);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(part).fileName()});

    Recorder recorder;
    QSignalSpy recovered(&recorder, &Recorder::leftoversRecovered);
    recorder.recover(dir.path());
    QTRY_COMPARE(recovered.size(), 1);
    const QStringList names = recovered[0][0].toStringList();
    QCOMPARE(names.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Тест") + kWhen + QStringLiteral(" \\(обірвано\\)\\.ts$"))
                 .match(names[0])
                 .hasMatch(),
             qPrintable(names[0]));
    QCOMPARE(filesIn(dir.path()), names);
    verifyPlays(dir.filePath(names[0]), 1.5);
  }
};

QTEST_MAIN(StreamCopyTest)
#include "test_stream_copy.moc"
