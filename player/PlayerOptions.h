#pragma once
// How the player sets up libVLC. The program uses the defaults; tests and the bench
// pass their own, and KVELORA_VLC_ARGS adds libVLC options to a real run
// (for example "--aout=afile --audiofile-file=/tmp/out.wav").
#include <QStringList>

#include "player/Reconnect.h"

struct PlayerOptions {
  // Network caching: 300 ms starts a live stream in about a quarter of a second and
  // still rides out the gaps of an ordinary jittery link (see bench/).
  int networkCachingMs = 300;
  // With no data and no progress for this long, the player gives up on the stream, so
  // that a stream that never answers shows its error within ten seconds of the choice.
  int watchdogMs = 8000;
  // Radio streams over HTTP are read by the program's own reader (player/StreamReader.h);
  // off, libVLC opens them itself, as the bench does to compare the two.
  bool streamReader = true;
  // Playlists nested deeper than this end with an error; a playlist that leads back
  // to itself is caught before that.
  int maxPlaylistDepth = 10;
  // The pauses between attempts to reopen a stream that dropped.
  ReconnectTimings reconnect;
  // Options after the defaults; a later option wins over an earlier one.
  QStringList vlcArguments;

  QStringList libvlcArguments() const;  // the whole argument list for libvlc_new
  // The defaults plus KVELORA_VLC_ARGS, KVELORA_PLAYER_WATCHDOG_MS and
  // KVELORA_STREAM_READER=off from the environment.
  static PlayerOptions fromEnvironment();
};
