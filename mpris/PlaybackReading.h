#pragma once
// Reads the player's status text as MPRIS sees it: the playback status and the
// now-playing title the stream sent, if any. The texts are the player's own
// (player/PlayerStatus), so the words are matched from there, never copied.
#include <QString>

struct PlaybackReading {
  QString playbackStatus;  // "Playing", "Paused" or "Stopped"
  QString nowPlaying;      // the stream's title, empty when it sends none
};

// An empty locator always reads as stopped: the player holds nothing to play.
PlaybackReading readPlayback(const QString& statusText, bool hasLocator);
