/*
 * Runs player calls so that a KveloraError is logged under timersLog and turned into a false
 * return.
 */
#include "timers/PlayerCalls.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "player/MediaPlayer.h"

namespace playercalls {

bool quietly(const char* what, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const KveloraError& error) {
    qCWarning(timersLog, "%s: %s", what, qPrintable(error.text()));
    return false;
  }
}

void setVolume(MediaPlayer* player, int volume) {
  if (player) quietly("volume", [player, volume] { player->setVolume(volume); });
}

}  // namespace playercalls
