/*
 * Builds the libVLC argument list from fixed defaults plus configured extras, and reads the
 * environment's overrides into an otherwise default PlayerOptions.
 */
#include "player/PlayerOptions.h"

#include <QProcess>
#include <QProcessEnvironment>

QStringList PlayerOptions::libvlcArguments() const {
  QStringList arguments{
      QStringLiteral("--ignore-config"),
      QStringLiteral("--no-video-title-show"),
      QStringLiteral("--no-snapshot-preview"),
      QStringLiteral("--no-stats"),
      QStringLiteral("--no-xlib"),
      QStringLiteral("--aout=pulse,alsa"),  // a desktop's sound server, else the sound card
      QStringLiteral("--network-caching=%1").arg(networkCachingMs),
  };
  // The extras come last, so each of them can replace a default such as --aout.
  return arguments + vlcArguments;
}

PlayerOptions PlayerOptions::fromEnvironment() {
  PlayerOptions options;
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // splitCommand applies shell-style quoting; an unset variable gives no extra arguments.
  options.vlcArguments = QProcess::splitCommand(environment.value(QStringLiteral("KVELORA_VLC_ARGS")));
  bool ok = false;
  const int watchdog = environment.value(QStringLiteral("KVELORA_PLAYER_WATCHDOG_MS")).toInt(&ok);
  // A value that is not a number, or that is zero or negative, keeps the default of 8000.
  if (ok && watchdog > 0) options.watchdogMs = watchdog;
  // Anything but exactly "off", unset included, keeps the program's own reader on.
  options.streamReader = environment.value(QStringLiteral("KVELORA_STREAM_READER")) != QLatin1String("off");
  return options;
}
