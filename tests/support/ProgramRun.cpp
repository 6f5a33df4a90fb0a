#include "support/ProgramRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

ProgramRun::ProgramRun() : environment_(QProcessEnvironment::systemEnvironment()) {
  QFile::copy(QStringLiteral(KVELORA_BINARY), folder() + "kvelora");
  QFile::setPermissions(folder() + "kvelora", QFile::permissions(QStringLiteral(KVELORA_BINARY)));
  environment_.remove("QT_QPA_PLATFORM");
  environment_.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
  environment_.insert("KVELORA_SITE", "http://127.0.0.1:9");  // nothing listens there
  environment_.insert("QT_LOGGING_RULES", "kvelora.lifecycle.info=true");
}

ProgramRun::~ProgramRun() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

void ProgramRun::start() {
  process_.setProcessEnvironment(environment_);
  process_.setWorkingDirectory("/");
  process_.start(folder() + "kvelora", {});
  process_.waitForStarted();
}

QString ProgramRun::waitForWindow(const QString& namePattern, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    const QString pid = QString::number(process_.processId());
    const QStringList ids = QString::fromUtf8(xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", namePattern}))
                                .split('\n', Qt::SkipEmptyParts);
    if (!ids.isEmpty()) return ids.first();
    QThread::msleep(100);
  }
  return {};
}

bool ProgramRun::waitForExit(int timeoutMs) { return process_.waitForFinished(timeoutMs); }

QByteArray ProgramRun::standardError() {
  stderr_ += process_.readAllStandardError();
  return stderr_;
}

QByteArray ProgramRun::run(const QString& program, const QStringList& arguments, int* exitCode) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(15000);
  if (exitCode) *exitCode = process.exitCode();
  return process.readAllStandardOutput();
}

QRect ProgramRun::clientGeometry(const QString& windowId) {
  const QString info = QString::fromUtf8(run("xwininfo", {"-id", windowId}));
  auto number = [&](const char* label) {
    const QRegularExpression pattern(QString(label) + QStringLiteral(":\\s+(-?\\d+)"));
    return pattern.match(info).captured(1).toInt();
  };
  return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

QMargins ProgramRun::frameExtents(const QString& windowId) {
  const QString text = QString::fromUtf8(run("xprop", {"-id", windowId, "_NET_FRAME_EXTENTS"}));
  const QStringList parts = text.section('=', 1).split(',', Qt::SkipEmptyParts);
  if (parts.size() != 4) return {};
  return QMargins(parts[0].trimmed().toInt(), parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                  parts[3].trimmed().toInt());
}
