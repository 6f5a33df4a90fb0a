#pragma once
// The player's states and the Ukrainian status words shown for them.
#include <QByteArray>
#include <QString>

enum class PlayerState {
  Idle,  // nothing opened yet
  Connecting,
  Buffering,  // with a percentage
  Playing,    // with the now-playing title, if the stream sends one
  Paused,
  Stopped,
  NotFound,         // HTTP 404, an unknown host
  Refused,          // the connection was refused
  NoAnswer,         // the watchdog gave up: no data for too long
  Ended,            // the server closed the stream
  PlaylistLoop,     // a playlist leads back to a locator met before in its chain
  PlaylistTooDeep,  // playlists name playlists deeper than the player follows
  NotMedia,         // the locator answered, but with neither sound nor picture (a web page, say)
  ServerError,      // the server answered with an error of its own (HTTP 5xx)
  RedirectLoop,     // the server's redirections lead round in a circle, or on and on
  Reconnecting,     // a stream that played dropped and is being opened again: with the attempt
  Failed,           // anything else that stops a stream
};

struct PlayerStatus {
  PlayerState state = PlayerState::Idle;
  int bufferPercent = 0;
  QString title;
  int attempt = 0;  // of reconnecting, from 1

  QString text() const;
};

// The text shown when libVLC cannot start at all; every call then fails with it.
QString playerUnavailableText();

// A now-playing title as the stream sent it: UTF-8 when the bytes are valid UTF-8,
// else Windows-1251, which is what many Ukrainian stations send.
QString decodeTitle(const QByteArray& raw);

#include <QMetaType>
Q_DECLARE_METATYPE(PlayerStatus)
