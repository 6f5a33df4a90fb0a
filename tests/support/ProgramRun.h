#pragma once
// Runs the real `kvelora` binary for an end-to-end test: copied into a temporary
// folder (its settings files land there), started on the test's X display, and
// driven with the X tools of support/XDesktop.h. Stops the program on destruction if it still runs.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();

  QString folder() const { return dir_.path() + u'/'; }
  QProcessEnvironment& environment() { return environment_; }
  // Whether runAs opens the settings folder to all, or leaves it as the test made it
  // (to see what the other user may not do there).
  enum class Folder { openToAll, asItIs };
  // Runs the program as another user (through setpriv, without supplementary groups),
  // with a home and runtime folder of its own; false when the home cannot be given to the user.
  bool runAs(const QString& user, const QString& group, Folder folder = Folder::openToAll);
  // Starts the program; false when it could not be started.
  bool start();
  qint64 processId() const { return process_.processId(); }
  bool isRunning() const { return process_.state() == QProcess::Running; }
  // Waits for a mapped window of the program whose title matches; its X id, or empty.
  QString waitForWindow(const QString& titlePattern, int timeoutMs = 20000);
  // Waits for the program to end; returns false on timeout.
  bool waitForExit(int timeoutMs = 20000);
  int exitCode() const { return process_.exitCode(); }
  QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
  QByteArray standardError();

 private:
  QTemporaryDir dir_;
  QTemporaryDir home_;
  QStringList user_;  // setpriv's arguments, empty to run as ourselves
  QProcess process_;
  QProcessEnvironment environment_;
  QByteArray stderr_;
};
