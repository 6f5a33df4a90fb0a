#pragma once
// A private D-Bus session bus for one test: its own dbus-daemon, ended with the
// object, so no test meets the desktop's bus or another test's player. Also runs a
// D-Bus client program (playerctl, gdbus) while this thread's event loop keeps going,
// so that a service in the test process itself can answer it.
#include <QProcess>
#include <QString>
#include <QStringList>

class SessionBus {
 public:
  SessionBus();   // starts the daemon; address() is empty when it could not start
  ~SessionBus();  // ends it
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  QString address() const { return address_; }

  struct Result {
    int exitCode = -1;  // -1: did not start, crashed or timed out
    QString out;        // standard output, trimmed
    QString err;        // standard error, trimmed
  };
  // Runs a client against this bus; the event loop runs meanwhile.
  Result run(const QString& program, const QStringList& arguments, int timeoutMs = 15000) const;
  // "playerctl -p kvelora <arguments>".
  Result playerctl(const QStringList& arguments) const;
  // One method of /org/mpris/MediaPlayer2 on org.mpris.MediaPlayer2.kvelora through gdbus.
  Result callMpris(const QString& method) const;

 private:
  QProcess daemon_;
  QString address_;
};
