#pragma once
// The player's state as a value, and the one place its Ukrainian status text is made.
#include <QByteArray>
#include <QDateTime>
#include <QString>

enum class PlayerState {
  Idle,  // nothing opened yet
  Opening,
  Buffering,  // with a percentage
  Playing,    // with the now-playing title, if the stream sends one
  Paused,
  Stopped,
  Reconnecting,  // a stream that played dropped: with the attempt and, while waiting, its time
  Failed,        // with the cause
};

// Why a stream stopped by itself.
enum class FailureCause {
  Other,            // anything not told apart below
  NotFound,         // HTTP 404, an unknown host
  Refused,          // the connection was refused
  NoAnswer,         // the watchdog gave up: no data for too long
  Ended,            // the server closed the stream
  PlaylistLoop,     // a playlist leads back to a locator met before in its chain
  PlaylistTooDeep,  // playlists name playlists deeper than the player follows
  NotMedia,         // the locator answered, but with neither sound nor picture (a web page, say)
  ServerError,      // the server answered with an error of its own (HTTP 5xx)
  RedirectLoop,     // the server's redirections lead round in a circle, or on and on
  Unavailable,      // libVLC itself could not start
  LocalEntries,     // a playlist from the network names only local files or shares
};

struct PlayerStatus {
  PlayerState state = PlayerState::Idle;
  int bufferPercent = 0;
  QString title;
  int attempt = 0;          // of reconnecting, from 1
  QDateTime nextAttemptAt;  // of reconnecting: when the attempt starts; null once it has
  FailureCause cause = FailureCause::Other;

  static PlayerStatus failed(FailureCause cause);
  QString text() const;
};

// A now-playing title as the stream sent it, its encoding guessed (player/TitleEncoding.h).
QString decodeTitle(const QByteArray& raw);

#include <QMetaType>
Q_DECLARE_METATYPE(PlayerStatus)
