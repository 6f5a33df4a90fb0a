#include "support/ProgramRun.h"

#include <QFile>

#include "support/XDesktop.h"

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

void ProgramRun::runAs(const QString& user, const QString& group) {
  user_ = {"--reuid=" + user, "--regid=" + group, "--clear-groups"};
  QFile::setPermissions(dir_.path(), QFile::Permissions(0x7777));
  QProcess::execute("chown", {user + u':' + group, home_.path()});
  environment_.insert("HOME", home_.path());
  environment_.insert("XDG_RUNTIME_DIR", home_.path());
}

void ProgramRun::start() {
  process_.setProcessEnvironment(environment_);
  process_.setWorkingDirectory("/");
  if (user_.isEmpty()) {
    process_.start(folder() + "kvelora", {});
  } else {
    process_.start("setpriv", user_ + QStringList{folder() + "kvelora"});
  }
  process_.waitForStarted();
}

QString ProgramRun::waitForWindow(const QString& titlePattern, int timeoutMs) {
  return xdesktop::waitForWindow(process_.processId(), titlePattern, timeoutMs);
}

bool ProgramRun::waitForExit(int timeoutMs) { return process_.waitForFinished(timeoutMs); }

QByteArray ProgramRun::standardError() {
  stderr_ += process_.readAllStandardError();
  return stderr_;
}
