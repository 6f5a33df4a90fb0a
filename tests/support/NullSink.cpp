/*
 * Runs a private PulseAudio daemon and a parec recorder as child processes. The constructor starts
 * the daemon with a null sink named quiet and an anonymous socket in dir_, then polls pactl until
 * it answers. startRecording() reads the sink's monitor as mono 16-bit samples, and pump() appends
 * them to samples_. nowMs(), levelDb() and levels() measure time and loudness by sample count
 * alone.
 */
#include "support/NullSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

NullSink::NullSink() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
    failure_ = QStringLiteral("pulseaudio, pactl or parec is not installed (scripts/deps.sh test installs them)");
    return;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // HOME and the XDG folders point into dir_, so the daemon keeps its state and socket apart from
  // any user's.
  environment.insert(QStringLiteral("HOME"), dir_.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
  daemon_.setProcessEnvironment(environment);
  daemon_.setProcessChannelMode(QProcess::MergedChannels);
  daemon_.start(program,
                {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                 QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"), QStringLiteral("--log-target=stderr"),
                 QStringLiteral("--load=module-null-sink sink_name=quiet"),
                 QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
  QElapsedTimer clock;
  clock.start();
  // The daemon counts as ready when pactl info exits 0. The loop ends early if the daemon exits.
  // After 15 s the daemon is killed and its merged output becomes failure_.
  while (clock.elapsed() < 15000) {
    if (daemon_.state() == QProcess::NotRunning) break;
    if (pactl({QStringLiteral("info")}) == 0) return;
    QTest::qWait(100);
  }
  daemon_.kill();
  daemon_.waitForFinished(5000);
  failure_ = QStringLiteral("PulseAudio did not start here: ") + QString::fromLocal8Bit(daemon_.readAll()).trimmed();
}

NullSink::~NullSink() {
  // The recorder stops before the daemon it reads from. Each process gets terminate, then up to 5
  // s to finish, then kill.
  for (QProcess* process : {&recorder_, &daemon_}) {
    if (process->state() == QProcess::NotRunning) continue;
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(5000);
  }
}

QString NullSink::socket() const { return dir_.filePath(QStringLiteral("native")); }
QString NullSink::address() const { return QStringLiteral("unix:") + socket(); }
void NullSink::useForThisProcess() const { qputenv("PULSE_SERVER", address().toLocal8Bit()); }

int NullSink::pactl(const QStringList& arguments) const {
  QProcess client;
  client.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), address()} + arguments);
  // Returns -1 when the client times out or crashes, and its exit code otherwise.
  if (!client.waitForFinished(5000) || client.exitStatus() != QProcess::NormalExit) return -1;
  return client.exitCode();
}

bool NullSink::startRecording() {
  // A latency of 20 ms keeps each delivery short, so samples_ grows in small steps.
  recorder_.start(QStringLiteral("parec"), {QStringLiteral("-s"), address(), QStringLiteral("-d"),
                                            QStringLiteral("quiet.monitor"), QStringLiteral("--format=s16le"),
                                            QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kRate),
                                            QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
  QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { pump(); });
  return recorder_.waitForStarted(5000);
}

void NullSink::pump() {
  partial_ += recorder_.readAllStandardOutput();
  const qsizetype whole = partial_.size() / 2;
  samples_.reserve(samples_.size() + std::size_t(whole));
  for (qsizetype i = 0; i < whole; ++i) {
    const auto low = static_cast<quint8>(partial_[2 * i]);
    const auto high = static_cast<quint8>(partial_[2 * i + 1]);
    // Samples are little-endian signed pairs: bytes 0x34, 0x12 give 4660, and 0x00, 0x80 give
    // -32768. An odd last byte waits in partial_.
    samples_.push_back(static_cast<qint16>(quint16(low | (high << 8))));
  }
  partial_.remove(0, whole * 2);
}

qint64 NullSink::nowMs() {
  pump();
  // At 8000 samples a second, 4000 samples is 500 ms.
  return qint64(samples_.size()) * 1000 / kRate;
}

double NullSink::levelDb(qint64 fromMs, qint64 toMs) const {
  const std::size_t from = std::size_t(std::max<qint64>(0, fromMs) * kRate / 1000);
  // Milliseconds become sample indices, clamped at 0 and at the number of samples recorded. An
  // empty span, or one that lies beyond what was recorded, gives -200.
  const std::size_t to = std::min(samples_.size(), std::size_t(std::max<qint64>(0, toMs) * kRate / 1000));
  if (to <= from) return -200.0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(samples_[i]) * samples_[i];
  // Normalised to 32768, a steady 16384 gives an rms of 0.5, which is about -6 dB.
  const double rms = std::sqrt(sum / double(to - from)) / 32768.0;
  return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

bool NullSink::waitUntil(qint64 ms, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (nowMs() < ms) {
    if (clock.elapsed() > timeoutMs) return false;
    // qWait runs the event loop, which also delivers the recorder's output.
    QTest::qWait(20);
  }
  return true;
}

QString NullSink::levels(qint64 fromMs, qint64 toMs, qint64 stepMs) const {
  QStringList parts;
  // From 0 to 1000 in steps of 500 this gives "0.0s:L1 0.5s:L2". The last window may end past
  // toMs, and levelDb clamps it.
  for (qint64 t = fromMs; t < toMs; t += stepMs)
    parts.append(QStringLiteral("%1s:%2").arg(double(t) / 1000.0, 0, 'f', 1).arg(levelDb(t, t + stepMs), 0, 'f', 0));
  return parts.join(u' ');
}
