// Maps the player's status words back to its states, for the MPRIS playback status.
#include "mpris/PlaybackReading.h"

#include "player/PlayerStatus.h"

namespace {

QString textOf(PlayerState state, int percent = 0, const QString& title = QString()) {
  return PlayerStatus{state, percent, title}.text();
}

// The part of a status text that does not change with its number or title.
QString commonPrefix(const QString& a, const QString& b) {
  qsizetype n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return a.left(n);
}

}  // namespace

PlaybackReading readPlayback(const QString& statusText, bool hasLocator) {
  PlaybackReading reading{QStringLiteral("Stopped"), QString()};
  if (!hasLocator || statusText.isEmpty()) return reading;

  const QString titled = commonPrefix(textOf(PlayerState::Playing, 0, QStringLiteral("a")),
                                      textOf(PlayerState::Playing, 0, QStringLiteral("b")));
  const QString buffering = commonPrefix(textOf(PlayerState::Buffering, 10), textOf(PlayerState::Buffering, 20));
  if (statusText == textOf(PlayerState::Paused)) {
    reading.playbackStatus = QStringLiteral("Paused");
  } else if (statusText == textOf(PlayerState::Playing)) {
    reading.playbackStatus = QStringLiteral("Playing");
  } else if (!titled.isEmpty() && statusText.startsWith(titled)) {
    reading.playbackStatus = QStringLiteral("Playing");
    reading.nowPlaying = statusText.mid(titled.size());
  } else if (statusText == textOf(PlayerState::Connecting) ||
             (!buffering.isEmpty() && statusText.startsWith(buffering))) {
    // Opening and buffering a stream are on the way to playing it.
    reading.playbackStatus = QStringLiteral("Playing");
  }
  return reading;
}
