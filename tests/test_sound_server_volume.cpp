// The volume the desktop's sound server gives the player's stream, read through a
// private PulseAudio with a null sink: each stream is heard from its first sound at
// the volume the slider shows, at start-up, after a change before the first stream,
// on the next channel and after a stop. Skips where PulseAudio cannot run.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "player/VlcPlayer.h"
#include "support/StreamServer.h"

namespace {

// A PulseAudio daemon of the test's own: a null sink, reached through its own socket.
class SoundServer {
 public:
  SoundServer() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
      failure_ = QStringLiteral("pulseaudio or pactl is not installed (scripts/deps.sh test installs them)");
      return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
    daemon_.setProcessEnvironment(environment);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                            QStringLiteral("--log-target=stderr"), QStringLiteral("--load=module-null-sink"),
                            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
      if (daemon_.state() == QProcess::NotRunning) break;
      if (pactl({QStringLiteral("info")}).exitCode == 0) return;
      QTest::qWait(100);
    }
    daemon_.kill();
    daemon_.waitForFinished(5000);
    failure_ = QStringLiteral("PulseAudio did not start here: ") + QString::fromLocal8Bit(daemon_.readAll()).trimmed();
  }
  ~SoundServer() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished(5000);
  }

  QString failure() const { return failure_; }  // empty once it answers
  QString address() const { return QStringLiteral("unix:") + socket(); }

  struct Result {
    int exitCode = -1;
    QByteArray out;
  };
  Result pactl(const QStringList& arguments) const {
    QProcess client;
    client.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), address()} + arguments);
    if (!client.waitForFinished(5000) || client.exitStatus() != QProcess::NormalExit) return {};
    return {client.exitCode(), client.readAllStandardOutput()};
  }

  // Each playing stream (sink input) by its index, with its loudest channel's volume in percent.
  QMap<int, int> streamVolumes() const {
    QMap<int, int> volumes;
    const QStringList list{QStringLiteral("-f"), QStringLiteral("json"), QStringLiteral("list"),
                           QStringLiteral("sink-inputs")};
    const QJsonArray inputs = QJsonDocument::fromJson(pactl(list).out).array();
    for (const QJsonValue& input : inputs) {
      const QJsonObject channels = input[QStringLiteral("volume")].toObject();
      int loudest = -1;
      for (const QJsonValue& channel : channels) loudest = qMax(loudest, channel[QStringLiteral("value")].toInt());
      if (loudest >= 0) volumes.insert(input[QStringLiteral("index")].toInt(), qRound(loudest * 100.0 / 65536));
    }
    return volumes;
  }

 private:
  QString socket() const { return dir_.filePath(QStringLiteral("native")); }

  QTemporaryDir dir_;
  QProcess daemon_;
  QString failure_;
};

// Every volume the sound server gives each stream that appears after it starts
// watching, read as often as pactl answers.
class StreamWatch {
 public:
  explicit StreamWatch(const SoundServer& server) : server_(server) { earlier_ = server_.streamVolumes().keys(); }

  // Reads on for `ms` milliseconds; the player's thread plays meanwhile.
  void readFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      const QMap<int, int> now = server_.streamVolumes();
      for (auto it = now.begin(); it != now.end(); ++it)
        if (!earlier_.contains(it.key())) seen_[it.key()].append(it.value());
      QCoreApplication::processEvents();
    }
  }
  // Reads until a new stream has shown, for at most `ms` milliseconds.
  bool waitForStream(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (seen_.isEmpty() && clock.elapsed() < ms) readFor(20);
    return !seen_.isEmpty();
  }
  QMap<int, QList<int>> seen() const { return seen_; }

 private:
  const SoundServer& server_;
  QList<int> earlier_;
  QMap<int, QList<int>> seen_;
};

enum class Route { StartUp, SetBeforehand, NextChannel, AfterStop };

bool playing(VlcPlayer& player) { return player.state().state == PlayerState::Playing; }

}  // namespace

Q_DECLARE_METATYPE(Route)

class SoundServerVolumeTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SoundServer> sound_;
  std::unique_ptr<StreamServer> streams_;

 private Q_SLOTS:
  void initTestCase() {
    sound_ = std::make_unique<SoundServer>();
    if (!sound_->failure().isEmpty()) QSKIP(qPrintable(sound_->failure()));
    // libVLC's PulseAudio output finds the server through the variable libpulse reads.
    qputenv("PULSE_SERVER", sound_->address().toLocal8Bit());
    streams_ = std::make_unique<StreamServer>();
    QVERIFY(streams_->port() != 0);
  }
  void cleanupTestCase() {
    streams_.reset();
    sound_.reset();
  }

  void firstSoundAtTheSliderVolume_data() {
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("volume");
    QTest::newRow("start-up, the slider untouched") << Route::StartUp << 50;
    QTest::newRow("set before the first stream") << Route::SetBeforehand << 30;
    QTest::newRow("the next channel") << Route::NextChannel << 70;
    QTest::newRow("play after stop") << Route::AfterStop << 50;
  }
  void firstSoundAtTheSliderVolume() {
    QFETCH(Route, route);
    QFETCH(int, volume);
    const QString tone = streams_->url(QStringLiteral("/tone.mp3"));
    VlcPlayer player(nullptr, PlayerOptions());  // the desktop's sound server, as the program has it
    std::unique_ptr<StreamWatch> watch;
    if (route == Route::StartUp || route == Route::SetBeforehand) {
      if (route == Route::SetBeforehand) player.setVolume(volume);
      watch = std::make_unique<StreamWatch>(*sound_);
      player.setURL(tone);
    } else {
      // A first stream plays; the stream after it is watched.
      player.setURL(tone);
      QTRY_VERIFY_WITH_TIMEOUT(playing(player), 15000);
      QTest::qWait(500);
      if (route == Route::NextChannel) {
        player.setVolume(volume);
        watch = std::make_unique<StreamWatch>(*sound_);
        player.setURL(streams_->url(QStringLiteral("/radio.mp3")));
      } else {
        player.stop();
        QTRY_COMPARE_WITH_TIMEOUT(player.state().state, PlayerState::Stopped, 10000);
        QTest::qWait(300);
        watch = std::make_unique<StreamWatch>(*sound_);
        player.play();
      }
    }
    QVERIFY2(watch->waitForStream(15000), "no stream reached the sound server");
    QTRY_VERIFY_WITH_TIMEOUT(playing(player), 15000);
    watch->readFor(1500);
    QCOMPARE(player.volume(), volume);
    const QMap<int, QList<int>> seen = watch->seen();
    for (auto it = seen.begin(); it != seen.end(); ++it) {
      QStringList readings;  // "100% x42", one entry for each run of equal readings
      for (qsizetype i = 0, run = 1; i < it.value().size(); i += run, run = 1) {
        while (i + run < it.value().size() && it.value()[i + run] == it.value()[i]) ++run;
        readings.append(QStringLiteral("%1% x%2").arg(it.value()[i]).arg(run));
      }
      QVERIFY2(it.value().count(volume) == it.value().size(),
               qPrintable(QStringLiteral("the slider at %1%, stream %2 read at %3")
                              .arg(volume)
                              .arg(it.key())
                              .arg(readings.join(QStringLiteral(", ")))));
    }
  }
};

QTEST_MAIN(SoundServerVolumeTest)
#include "test_sound_server_volume.moc"
