// The recorder on a real stream: the player's own reader of a local ICY radio (MP3,
// AAC in ADTS, Ogg Vorbis) whose title changes while it plays. Each song is cut where
// its title changed, to the frame (checked against the server's record of where each
// title went out and ffprobe's frame offsets), the song playing when recording starts
// is kept from its start, every file decodes cleanly, and the station is asked for
// once. A chained Ogg radio (a logical stream per song, titles only in its comments) is
// cut at each new stream and named by its comments. Then the faults: a folder that cannot be made, a disk too full to
// begin on and one that fills while writing (a small tmpfs), and a kill in the middle of a song.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "app/RecordingWiring.h"
#include "player/VlcPlayer.h"
#include "recording/FileNames.h"
#include "recording/Recorder.h"
#include "support/AudioCheck.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/TestFiles.h"

using recording::Recorder;

namespace {

const QString kStation = QStringLiteral("Тест радіо");

QString fixture(const QString& name) { return QStringLiteral(KVELORA_FIXTURES "/") + name; }

QStringList filesIn(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

// Frame starts in the fixture looped `loops` times.
QList<qint64> loopedFrames(const QString& file, qint64 size, int loops) {
  QList<qint64> frames;
  const QList<qint64> one = audiocheck::packetOffsets(file);
  for (int loop = 0; loop < loops; ++loop)
    for (qint64 at : one) frames.append(loop * size + at);
  return frames;
}

qint64 firstFrameFrom(const QList<qint64>& frames, qint64 at) {
  const auto next = std::lower_bound(frames.begin(), frames.end(), at);
  return next == frames.end() ? -1 : *next;
}

// Mounts a tmpfs of `size` at `path`; false where mounting is not allowed.
bool mountTmpfs(const QString& path, const QByteArray& size) {
  return QProcess::execute(QStringLiteral("mount"),
                           {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                            QStringLiteral("size=") + QString::fromLatin1(size), QStringLiteral("tmpfs"), path}) == 0;
}

void unmount(const QString& path) { QProcess::execute(QStringLiteral("umount"), {path}); }

}  // namespace

class RecorderTest : public QObject {
  Q_OBJECT

  SilentPlayer silent_;

  void play(VlcPlayer& player, StreamServer& server, const QString& path) {
    player.choose(StationChoice{kStation, server.url(path), {}, {}, titles::Encoding::Utf8});
  }

  // Sets a title and waits until it has gone out in the stream.
  void changeTitle(StreamServer& server, const QByteArray& title) {
    server.setIcyTitle(title);
    QTRY_VERIFY_WITH_TIMEOUT(!server.titleChanges().isEmpty() && server.titleChanges().last().second == title, 5000);
  }

 private Q_SLOTS:
  void initTestCase() {
    if (!audiocheck::available()) QSKIP("ffmpeg and ffprobe are needed (scripts/deps.sh test)");
  }

  void recordsEachSongFromItsStart_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fixtureName");
    QTest::newRow("mp3") << QStringLiteral("/radio.mp3") << QStringLiteral("tone-1khz.mp3");
    QTest::newRow("aac") << QStringLiteral("/radio.aac") << QStringLiteral("tone-1khz.aac");
    QTest::newRow("ogg") << QStringLiteral("/radio.ogg") << QStringLiteral("tone-1khz.ogg");
  }
  void recordsEachSongFromItsStart() {
    QFETCH(QString, path);
    QFETCH(QString, fixtureName);
    const bool ogg = path.endsWith(QLatin1String(".ogg"));
    const QString extension = path.mid(path.lastIndexOf(u'.'));
    QTemporaryDir dir;
    StreamServer server;
    server.setIcyTitle("Пісня A");
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    play(player, server, path);
    changeTitle(server, "Пісня A");  // gone out: the song under way is named
    QTRY_VERIFY_WITH_TIMEOUT(recorder.heldBytes() > 0, 8000);

    changeTitle(server, "Пісня B");
    QTest::qWait(1500);  // song B plays a while before the user presses "Записати"
    QVERIFY(recorder.start(dir.path()));
    // Ogg: each loop of the fixture is a new logical stream, which begins a song by
    // itself; the file names follow those, not only the titles.
    const auto writing = [&](const QString& title) {
      return ogg || QTest::qWaitFor([&] { return recorder.currentFile().endsWith(title + extension); }, 5000);
    };
    QVERIFY2(writing(QStringLiteral("Пісня B")), qPrintable(recorder.currentFile() + u'|' + recorder.status()));
    QTest::qWait(1000);
    changeTitle(server, "Пісня C");
    QVERIFY(writing(QStringLiteral("Пісня C")));
    QTest::qWait(1000);
    changeTitle(server, "Пісня D");
    QVERIFY(writing(QStringLiteral("Пісня D")));
    QTest::qWait(1000);
    recorder.stop();
    QVERIFY(!recorder.isRecording());
    const int files = int(filesIn(dir.path()).size());
    QTRY_COMPARE(int(finished.size()), files);
    QVERIFY(filesIn(dir.path()).filter(recording::partSuffix()).isEmpty());

    // Starting and stopping made no second connection.
    QCOMPARE(server.requests(), QStringList{path});
    QCOMPARE(player.nowPlaying()->state().state, PlayerState::Playing);

    for (const QString& name : filesIn(dir.path())) QCOMPARE(audiocheck::decodeErrors(dir.filePath(name)), QString());
    const QString b = kStation + QStringLiteral(" - Пісня B") + extension;
    const QString c = kStation + QStringLiteral(" - Пісня C") + extension;
    const QString d = kStation + QStringLiteral(" - Пісня D (обірвано)") + extension;
    if (ogg) {
      // The songs are checked for playing on their own, their headers before them.
      QVERIFY(filesIn(dir.path()).size() >= 2);
      // A new logical stream keeps the title in force: no file is named by the time.
      QCOMPARE(filesIn(dir.path()).filter(QStringLiteral("Пісня")), filesIn(dir.path()));
      return;
    }
    QCOMPARE(filesIn(dir.path()), (QStringList{b, c, d}));

    // Song B begins at the first frame at or after where its title went out, song C
    // where B ends, and so on: to the frame, with no byte lost or added between them.
    const QByteArray media = fileBytes(fixture(fixtureName));
    QByteArray looped;
    const int loops = 40;
    for (int i = 0; i < loops; ++i) looped += media;
    const QList<qint64> frames = loopedFrames(fixture(fixtureName), media.size(), loops);
    QHash<QByteArray, qint64> changedAt;
    for (const auto& [offset, title] : server.titleChanges()) changedAt.insert(title, offset);
    qint64 at = firstFrameFrom(frames, changedAt.value("Пісня B"));
    for (const QString& name : {b, c, d}) {
      const QByteArray bytes = fileBytes(dir.filePath(name));
      QVERIFY2(at >= 0 && at + bytes.size() <= looped.size(), qPrintable(name));
      QVERIFY2(looped.mid(at, bytes.size()) == bytes, qPrintable(name));
      at += bytes.size();
      if (name == c) QCOMPARE(at, firstFrameFrom(frames, changedAt.value("Пісня D")));
      if (name == b) QCOMPARE(at, firstFrameFrom(frames, changedAt.value("Пісня C")));
    }
    player.stop();
  }

  // Ogg radio as Icecast serves it: no ICY titles, a new logical stream per song whose
  // comments name it. One file per chain link, each the whole link as the station sent
  // it (headers first), named by the link's comments, made safe; the song under way
  // at tuning is marked so. A station that also sends an ICY title names the files by
  // it: that is the title the player shows and the history keeps.
  void chainedOggNamedByComments_data() {
    QTest::addColumn<QByteArray>("icyTitle");
    QTest::addColumn<QStringList>("names");  // of the first four files finished
    QTest::newRow("comments") << QByteArray()
                              << QStringList{QStringLiteral("Тест радіо - Гурт А - Перша пісня (з середини).ogg"),
                                             QStringLiteral("Тест радіо - Друга.ogg"),
                                             QStringLiteral("Тест радіо - Гурт В - Третя_.._x.ogg"),
                                             QStringLiteral("Тест радіо - Гурт А - Перша пісня.ogg")};
    QTest::newRow("ICY title wins") << QByteArray("Ефір")
                                    << QStringList{QStringLiteral("Тест радіо - Ефір (з середини).ogg"),
                                                   QStringLiteral("Тест радіо - Ефір.ogg"),
                                                   QStringLiteral("Тест радіо - Ефір (2).ogg"),
                                                   QStringLiteral("Тест радіо - Ефір (3).ogg")};
  }
  void chainedOggNamedByComments() {
    QFETCH(QByteArray, icyTitle);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    StreamServer server;
    server.setIcyTitle(icyTitle);
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    play(player, server, QStringLiteral("/chained.ogg"));
    if (!icyTitle.isEmpty())  // the song under way is named by it before recording starts
      QTRY_COMPARE_WITH_TIMEOUT(player.nowPlaying()->title(), QString::fromUtf8(icyTitle), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.canRecord(), 8000);
    QVERIFY(recorder.start(dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 4, 20000);
    recorder.stop();
    QTRY_COMPARE(finished.size(), int(filesIn(dir.path()).size()));
    QStringList first;
    for (int i = 0; i < 4; ++i) first.append(QFileInfo(finished[i][0].toString()).fileName());
    QCOMPARE(first, names);
    QCOMPARE(server.requests(), QStringList{QStringLiteral("/chained.ogg")});

    // Each whole song is one link of the fixture, byte for byte.
    const QByteArray media = fileBytes(fixture(QStringLiteral("chained-titles.ogg")));
    QList<qint64> links;
    for (qint64 at = media.indexOf("OggS"); at >= 0; at = media.indexOf("OggS", at + 1))
      if (quint8(media[at + 5]) & 0x02) links.append(at);
    links.append(media.size());
    QCOMPARE(links.size(), 4);
    for (int i = 1; i < 4; ++i) {
      const int link = i % 3;
      QVERIFY2(fileBytes(dir.filePath(first[i])) == media.mid(links[link], links[link + 1] - links[link]),
               qPrintable(first[i]));
    }
    for (const QString& name : filesIn(dir.path())) QCOMPARE(audiocheck::decodeErrors(dir.filePath(name)), QString());
    player.stop();
  }

  // Recording pressed just after tuning: the song under way is kept from the tuning
  // and named so; Stop ends the next one cut short and says so.
  void songUnderWayIsMarked() {
    QTemporaryDir dir;
    StreamServer server;
    server.setIcyTitle("Пісня A");
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder;
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    play(player, server, QStringLiteral("/radio.mp3"));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.canRecord(), 8000);
    QVERIFY(recorder.start(dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.currentFile().isEmpty(), 5000);
    changeTitle(server, "Пісня B");
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    QCOMPARE(QFileInfo(finished[0][0].toString()).fileName(), kStation + QStringLiteral(" - Пісня A (з середини).mp3"));
    QTRY_VERIFY(!recorder.currentFile().isEmpty());
    // Some frames of the next song first: a file of one frame plays, but ffmpeg's
    // reader takes a lone frame for a broken index and says so.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recorder.currentFile() + recording::partSuffix()).size() > 2000, 5000);
    player.stop();
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(recorder.status(), QStringLiteral("Запис зупинено: відтворення зупинено."));
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(QFileInfo(finished[1][0].toString()).fileName(), kStation + QStringLiteral(" - Пісня B (обірвано).mp3"));
    for (const QString& name : filesIn(dir.path())) QCOMPARE(audiocheck::decodeErrors(dir.filePath(name)), QString());
  }

  // A station that sends no titles is cut by time; a hostile title names a file inside
  // the folder all the same.
  void namesFromTimeAndHostileTitles_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("expected");  // the name of the song recorded after the first cut, or a pattern
    QTest::newRow("no titles") << QByteArray()
                               << QStringLiteral("^Тест радіо - \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d");
    QTest::newRow("path") << QByteArray("../../../etc/evil") << QStringLiteral("^Тест радіо - _.._.._etc_evil");
    QTest::newRow("control characters") << QByteArray("a\x01\x7f/\\b\r\nc") << QStringLiteral("^Тест радіо - a__b c");
  }
  void namesFromTimeAndHostileTitles() {
    QFETCH(QByteArray, title);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    StreamServer server;
    server.setIcyTitle(title);
    VlcPlayer player(nullptr, silent_.options());
    Recorder::Limits limits;
    limits.untitledCutMs = 2000;
    limits.titleWaitMs = 500;
    Recorder recorder(limits);
    followPlayer(&recorder, &player);
    QSignalSpy finished(&recorder, &Recorder::fileFinished);
    play(player, server, QStringLiteral("/radio.mp3"));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.canRecord(), 8000);
    QVERIFY(recorder.start(dir.path()));
    if (!title.isEmpty()) {
      QTRY_VERIFY_WITH_TIMEOUT(!recorder.currentFile().isEmpty(), 8000);
      changeTitle(server, "Наступна");
    }
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 1, 8000);
    recorder.stop();
    QTRY_COMPARE(finished.size(), int(filesIn(dir.path()).size()));
    const QString first = finished[0][0].toString();
    QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QVERIFY2(QRegularExpression(expected).match(QFileInfo(first).fileName()).hasMatch(), qPrintable(first));
    QCOMPARE(audiocheck::decodeErrors(first), QString());
    if (title.isEmpty()) {
      QVERIFY(finished.size() >= 2);  // cut by time, and the next begun
      const double seconds = audiocheck::seconds(first);
      QVERIFY2(seconds > 1.5 && seconds < 4.5, qPrintable(QString::number(seconds)));  // the first second came at once
    }
    player.stop();
  }

  // A fault stops the recording with a message; playback goes on, and what was
  // written keeps a name and plays.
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
      putFile(dir.filePath(QStringLiteral("file")), "a file where a folder should be");
      folder = dir.filePath(QStringLiteral("file/recordings"));
    } else {
      QDir().mkpath(folder);
      if (!mountTmpfs(folder, "48k")) QSKIP("a tmpfs cannot be mounted here (needs root)");
      if (fault == QLatin1String("disk fills")) limits.space = {0, 0};  // the write itself fails
    }
    auto unmountAtEnd = qScopeGuard([&] {
      if (fault != QLatin1String("blocked")) unmount(folder);
    });
    StreamServer server;
    server.setIcyTitle("Пісня A");
    VlcPlayer player(nullptr, silent_.options());
    Recorder recorder(limits);
    followPlayer(&recorder, &player);
    QSignalSpy failed(&recorder, &Recorder::failed);
    play(player, server, QStringLiteral("/radio.mp3"));
    QTRY_VERIFY_WITH_TIMEOUT(recorder.canRecord(), 8000);
    QVERIFY(recorder.start(folder));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QVERIFY2(failed[0][0].toString().contains(words), qPrintable(failed[0][0].toString()));
    // Only a song begun says that what was written is kept.
    QCOMPARE(failed[0][0].toString().contains(QStringLiteral("Що записано, збережено")),
             fault == QLatin1String("disk fills"));
    QVERIFY(!recorder.isRecording());
    QCOMPARE(recorder.status(), failed[0][0].toString());
    QCOMPARE(player.nowPlaying()->state().state, PlayerState::Playing);
    QCOMPARE(server.requests().size(), 1);
    const QStringList names = filesIn(folder);
    if (fault == QLatin1String("disk fills")) {
      QCOMPARE(names, QStringList{kStation + QStringLiteral(" - Пісня A (з середини) (обірвано).mp3")});
      QCOMPARE(audiocheck::decodeErrors(QDir(folder).filePath(names[0])), QString());
      QVERIFY(audiocheck::seconds(QDir(folder).filePath(names[0])) > 3);
    } else {
      QCOMPARE(names, QStringList());
    }
    player.stop();
    QTRY_COMPARE(server.openConnections(), 0);
  }

  // Killed in the middle of a song: the finished song is whole, the one being written
  // plays up to its last second, and the next start gives it its name, cut short.
  void killLeavesSongsPlayable() {
    QTemporaryDir dir;
    StreamServer server;
    server.setIcyTitle("Пісня A");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(KVELORA_RECORDER_RUN),
                {server.url(QStringLiteral("/radio.mp3")), dir.path(), silent_.wavPath(QStringLiteral("child.wav"))});
    QVERIFY(child.waitForStarted());
    auto killAtEnd = qScopeGuard([&] {
      child.kill();
      child.waitForFinished();
    });
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("writing"), 15000);
    changeTitle(server, "Пісня B");
    QTRY_VERIFY_WITH_TIMEOUT(filesIn(dir.path()).size() == 2, 5000);  // A finished, B begun
    QTest::qWait(3000);                                               // three seconds of song B
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("Тест - Пісня A (з середини).mp3"),
                                               QStringLiteral("Тест - Пісня B.mp3") + recording::partSuffix()}));
    QCOMPARE(audiocheck::decodeErrors(dir.filePath(QStringLiteral("Тест - Пісня A (з середини).mp3"))), QString());

    QCOMPARE(recording::recoverLeftovers(dir.path()), QStringList{QStringLiteral("Тест - Пісня B (обірвано).mp3")});
    const QString b = dir.filePath(QStringLiteral("Тест - Пісня B (обірвано).mp3"));
    QCOMPARE(audiocheck::decodeErrors(b), QString());
    QVERIFY2(audiocheck::seconds(b) > 2.0, qPrintable(QString::number(audiocheck::seconds(b))));
  }
};

QTEST_MAIN(RecorderTest)
#include "test_recorder.moc"
