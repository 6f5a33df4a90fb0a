/*
 * Keeps the single record of what plays: each mutator compares with the stored value and emits its
 * signal only on a real change, stamping the UTC time when the station, title or state changes.
 * The song title is cleared when a station is chosen and whenever the player stops, fails, opens
 * or reconnects.
 */
#include "player/NowPlaying.h"

#include "player/MediaPlayer.h"

NowPlaying::NowPlaying(MediaPlayer* player) : QObject(player) {}

void NowPlaying::chosen(const StationChoice& station) {
  station_ = station;
  stationSince_ = QDateTime::currentDateTimeUtc();
  setTitle(QString());
  Q_EMIT stationChanged(station_);
}

// A locator set by other means than choose() is recorded with no name; the song title
// is the stream's, shown while it plays.
void NowPlaying::statusChanged(const PlayerStatus& status, const QString& locator) {
  locatorSet(locator);
  if (status.state != state_.state || status.cause != state_.cause) stateSince_ = QDateTime::currentDateTimeUtc();
  // All six fields take part here, while stateSince_ above moves only on a new state or cause, so
  // a new buffer percentage or attempt emits stateChanged and keeps the time the state began.
  const bool changed = !(status.state == state_.state && status.bufferPercent == state_.bufferPercent &&
                         status.title == state_.title && status.attempt == state_.attempt &&
                         status.nextAttemptAt == state_.nextAttemptAt && status.cause == state_.cause);
  state_ = status;
  if (changed) Q_EMIT stateChanged(state_);
  // Buffering, Paused and Idle leave the title as it was.
  if (status.state == PlayerState::Playing) setTitle(status.title);
  if (status.state == PlayerState::Stopped || status.state == PlayerState::Failed ||
      status.state == PlayerState::Opening || status.state == PlayerState::Reconnecting)
    setTitle(QString());
}

void NowPlaying::locatorSet(const QString& locator) {
  // Each status event calls this with the player's URL(); the same locator is a no-op, so a name
  // given by choose() survives.
  if (locator != station_.locator) chosen(StationChoice{QString(), locator, StreamHeaders(), QString(), {}});
}

void NowPlaying::named(const StationChoice& known) {
  // A different station playing, or a record that already has a name, makes this a no-op, so a
  // late lookup never overwrites a name given by choose().
  if (known.locator != station_.locator || !station_.name.isEmpty()) return;
  station_.name = known.name;
  station_.logo = known.logo;
  station_.titleEncoding = known.titleEncoding;
  Q_EMIT stationChanged(station_);
}

void NowPlaying::encodingSet(titles::Encoding encoding) {
  if (encoding == station_.titleEncoding) return;
  station_.titleEncoding = encoding;
  Q_EMIT stationChanged(station_);
}

void NowPlaying::volumeSet(int volume) {
  if (volume == volume_) return;
  volume_ = volume;
  Q_EMIT volumeChanged(volume_);
}

void NowPlaying::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  titleSince_ = QDateTime::currentDateTimeUtc();
  Q_EMIT titleChanged(title_);
}
