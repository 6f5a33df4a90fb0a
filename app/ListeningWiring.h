#pragma once
// The song history and its notifications, fed from the player's record of what plays.
// Made before the windows (the stations window's "Історія" page reads its store, and
// the windows go first at shutdown), then followed once the main window's player is
// there. GUI thread.
#include <memory>

class MediaPlayer;
namespace history {
class SongHistory;
}

std::unique_ptr<history::SongHistory> makeSongHistory();
// Tells the history of each song the player plays, and of each silence.
void followPlayer(history::SongHistory* songs, const MediaPlayer* player);
