/*
 * Runs the built program as a child process in a folder of its own. The constructor copies the
 * binary there with its permissions and prepares an environment that points the site, cache and
 * directories at places of the run's own or where nothing listens. runAs() may then switch the
 * program to another user through setpriv, start() launches it, and the wait and stderr methods
 * follow it until the destructor kills whatever still runs.
 */
#include "support/ProgramRun.h"

#include <QFile>

#include "support/DirectoryServer.h"
#include "support/XDesktop.h"

ProgramRun::ProgramRun() : environment_(QProcessEnvironment::systemEnvironment()) {
  QFile::copy(QStringLiteral(KVELORA_BINARY), folder() + QStringLiteral("kvelora"));
  QFile::setPermissions(folder() + QStringLiteral("kvelora"), QFile::permissions(QStringLiteral(KVELORA_BINARY)));
  environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment_.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  environment_.insert(QStringLiteral("KVELORA_SITE"), QStringLiteral("http://127.0.0.1:9"));  // nothing listens there
  environment_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kvelora.lifecycle.info=true"));
  // The program's cache is the run's own, and its directories are where nothing listens;
  // a test names its own by inserting these again.
  environment_.insert(QStringLiteral("XDG_CACHE_HOME"), folder() + QStringLiteral("cache"));
  const QString nowhere = DirectoryServer::refusedBase();
  environment_.insert(QStringLiteral("KVELORA_RADIO_BROWSER"), nowhere);
  environment_.insert(QStringLiteral("KVELORA_TV_PLAYLIST"), nowhere + QStringLiteral("/iptv/ua.m3u"));
}

ProgramRun::~ProgramRun() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool ProgramRun::runAs(const QString& user, const QString& group, Folder folder) {
  user_ = {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + group, QStringLiteral("--clear-groups")};
  // 0x7777 sets every read, write and execute flag of QFileDevice's permissions, so the other user
  // can write to the run's folder.
  if (folder == Folder::openToAll) QFile::setPermissions(dir_.path(), QFile::Permissions(0x7777));
  environment_.insert(QStringLiteral("HOME"), home_.path());
  environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
  // Returns true only when chown of the home folder succeeds. HOME and XDG_RUNTIME_DIR already
  // point at that folder.
  return QProcess::execute(QStringLiteral("chown"), {user + u':' + group, home_.path()}) == 0;
}

bool ProgramRun::start() {
  process_.setProcessEnvironment(environment_);
  // The working directory is /, so the program cannot rely on paths relative to its own folder.
  process_.setWorkingDirectory(QStringLiteral("/"));
  if (user_.isEmpty()) {
    process_.start(folder() + QStringLiteral("kvelora"), {});
  } else {
    // setpriv switches to the given user and group and clears supplementary groups before it runs
    // the copied binary.
    process_.start(QStringLiteral("setpriv"), user_ + QStringList{folder() + QStringLiteral("kvelora")});
  }
  return process_.waitForStarted();
}

QString ProgramRun::waitForWindow(const QString& titlePattern, int timeoutMs) {
  return xdesktop::waitForWindow(process_.processId(), titlePattern, timeoutMs);
}

bool ProgramRun::waitForExit(int timeoutMs) { return process_.waitForFinished(timeoutMs); }

QByteArray ProgramRun::standardError() {
  // readAllStandardError drains the pipe, so earlier output is kept in stderr_ and each call
  // returns all of it.
  stderr_ += process_.readAllStandardError();
  return stderr_;
}
