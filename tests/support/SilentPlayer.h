#pragma once
// The real player kept silent in tests: libVLC's sound goes through its file audio
// output ("afile") into a WAV file instead of to a sound device, where
// support/WavTone.h can measure it. The same arguments serve a VlcPlayer a test
// makes, the Harness's real player, and the program started by ProgramRun.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "player/PlayerOptions.h"

// The libVLC arguments that write the sound into the WAV file at `wav`.
QStringList silentVlcArguments(const QString& wav);
// Makes the player of a program started with `environment` write its sound into `wav`
// (through KVELORA_VLC_ARGS).
void silenceProgram(QProcessEnvironment& environment, const QString& wav);

// Options for a test's real players: the player's defaults, with each player's sound
// written into a file in a temporary folder that lasts as long as the fixture.
class SilentPlayer {
 public:
  // A file in the fixture's folder, for the sound a test measures.
  QString wavPath(const QString& name) const { return dir_.filePath(name); }
  // The player's default options, its sound written into `wav`, or into a file in
  // the folder that no one reads when `wav` is empty. A test sets what it varies on
  // the result (watchdog, reconnection pauses, title refresh).
  PlayerOptions options(const QString& wav = QString()) const;

 private:
  QTemporaryDir dir_;
};
