#include "mpris/PlaybackReading.h"

PlaybackReading readPlayback(const PlayerStatus& status, bool hasLocator) {
  const QString playing = QStringLiteral("Playing");
  const QString stopped = QStringLiteral("Stopped");
  if (!hasLocator) return {stopped, QString()};
  switch (status.state) {
    case PlayerState::Idle:
    case PlayerState::Stopped:
    case PlayerState::Failed: return {stopped, QString()};
    case PlayerState::Paused: return {QStringLiteral("Paused"), QString()};
    // Opening, buffering and reconnecting are on the way to playing: the user's intent is to play.
    case PlayerState::Opening:
    case PlayerState::Buffering: return {playing, QString()};
    case PlayerState::Reconnecting: return {playing, status.text()};
    case PlayerState::Playing: return {playing, status.title};
  }
  return {stopped, QString()};
}
