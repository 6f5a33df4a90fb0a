#pragma once
// The player's state as MPRIS tells it: the playback status, and what the desktop's
// widgets show as the artist line: the stream's own title while it plays, or the
// player's status words while it reconnects, so a pause between attempts is not
// taken for sound.
#include <QString>

#include "player/PlayerStatus.h"

struct PlaybackReading {
  QString playbackStatus;  // "Playing", "Paused" or "Stopped"
  QString nowPlaying;      // empty when there is nothing to show
};

// An empty locator always reads as stopped: the player holds nothing to play.
PlaybackReading readPlayback(const PlayerStatus& status, bool hasLocator);
