#include "support/SilentPlayer.h"

QStringList silentVlcArguments(const QString& wav) {
  return {QStringLiteral("--aout=afile"), QStringLiteral("--audiofile-file=") + wav};
}

void silenceProgram(QProcessEnvironment& environment, const QString& wav) {
  // The program splits the variable as a command line: the path is quoted whole.
  environment.insert(QStringLiteral("KVELORA_VLC_ARGS"),
                     QStringLiteral("--aout=afile \"--audiofile-file=%1\"").arg(wav));
}

PlayerOptions SilentPlayer::options(const QString& wav) const {
  PlayerOptions options;
  options.vlcArguments = silentVlcArguments(wav.isEmpty() ? wavPath(QStringLiteral("unheard.wav")) : wav);
  return options;
}
