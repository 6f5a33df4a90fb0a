#pragma once
// The timers call the player from their own timers, not from a user's command: a
// player that cannot run (libVLC did not start) throws KveloraError on every call, and
// that error must neither cross Qt's event loop nor put an error box up at each step of
// a fade. These run a call to a player and log its error instead. GUI thread.
#include <functional>

class MediaPlayer;

namespace playercalls {

// Runs `call`; a KveloraError is logged with `what` and swallowed. False when it failed.
bool quietly(const char* what, const std::function<void()>& call);
// player->setVolume(volume), quietly; nothing for a null player.
void setVolume(MediaPlayer* player, int volume);

}  // namespace playercalls
