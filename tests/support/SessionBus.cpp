// A private dbus-daemon for a test, and D-Bus clients run against it.
#include "support/SessionBus.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

// Starts the daemon in the foreground (--nofork), so it stays this QProcess's child and the
// destructor can end it; --print-address=1 makes it write its bus address as one line on standard
// output.
SessionBus::SessionBus() {
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  // If the daemon does not start within 5 s, address_ stays empty, which is how callers learn of
  // the failure.
  if (!daemon_.waitForStarted(5000)) return;
  const QDeadlineTimer deadline(5000);
  QByteArray line;
  // Output is read in waits of up to 100 ms until a whole line has arrived or 5 s have passed; on
  // timeout, whatever partial text came is kept, trimmed.
  while (!line.contains('\n') && !deadline.hasExpired()) {
    daemon_.waitForReadyRead(100);
    line += daemon_.readAllStandardOutput();
  }
  address_ = QString::fromUtf8(line).trimmed();
}

SessionBus::~SessionBus() {
  // A daemon that never started or already ended needs nothing; otherwise it gets a polite stop
  // and, after 3 s, a kill.
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(3000)) {
    daemon_.kill();
    daemon_.waitForFinished(3000);
  }
}

SessionBus::Result SessionBus::run(const QString& program, const QStringList& arguments, int timeoutMs) const {
  QProcess client;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
  client.setProcessEnvironment(environment);
  QEventLoop loop;
  // Ending, a start error or the timeout each quit the local loop, so this thread's other events
  // keep running while the client works.
  QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  client.start(program, arguments);
  // A failed start leaves the process NotRunning at once, so the loop is skipped.
  if (client.state() != QProcess::NotRunning) loop.exec();
  Result result;
  // Still running after the loop means the timeout fired: the client is killed and the result
  // keeps exitCode -1 and empty output.
  if (client.state() != QProcess::NotRunning) {
    client.kill();
    client.waitForFinished(3000);
    return result;
  }
  // A crash or failed start keeps exitCode at -1, but any output it produced is still returned.
  if (client.exitStatus() == QProcess::NormalExit && client.error() != QProcess::FailedToStart) {
    result.exitCode = client.exitCode();
  }
  result.out = QString::fromUtf8(client.readAllStandardOutput()).trimmed();
  result.err = QString::fromUtf8(client.readAllStandardError()).trimmed();
  return result;
}

SessionBus::Result SessionBus::playerctl(const QStringList& arguments) const {
  return run(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("kvelora")} + arguments);
}

SessionBus::Result SessionBus::callMpris(const QString& method) const {
  return run(QStringLiteral("gdbus"),
             {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
              QStringLiteral("org.mpris.MediaPlayer2.kvelora"), QStringLiteral("--object-path"),
              QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("--method"), method});
}
