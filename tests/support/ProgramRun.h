#pragma once
// Runs the real `kvelora` binary for an end-to-end test: copied into a temporary
// folder (its settings files land there), started on the test's X display, and
// driven with xdotool. Stops the program on destruction if it still runs.
#include <QByteArray>
#include <QMargins>
#include <QRect>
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
  void start();
  // Waits for a mapped window whose name matches; returns its X id, or 0.
  QString waitForWindow(const QString& namePattern, int timeoutMs = 20000);
  // Waits for the program to end; returns false on timeout.
  bool waitForExit(int timeoutMs = 20000);
  int exitCode() const { return process_.exitCode(); }
  QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
  QByteArray standardError();

  // Runs a command on the display; returns its standard output.
  static QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr);
  static QByteArray xdotool(const QStringList& arguments) { return run("xdotool", arguments); }
  // The outer frame's top-left and the client size of a window, from X.
  static QRect clientGeometry(const QString& windowId);
  static QMargins frameExtents(const QString& windowId);

 private:
  QTemporaryDir dir_;
  QProcess process_;
  QProcessEnvironment environment_;
  QByteArray stderr_;
};
