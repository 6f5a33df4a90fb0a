/*
 * Routes every player status event into the NowPlaying record and passes each station choice,
 * naming and encoding change through that record before handing it to the implementation's virtual
 * setters, so the record and the player stay in step.
 */
#include "player/MediaPlayer.h"

#include "platform/Error.h"

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent), nowPlaying_(new NowPlaying(this)) {
  // The record follows every status event, before any window's handler reads it; a
  // player that cannot run reads as failed.
  connect(this, &MediaPlayer::StatusChange, nowPlaying_, [this] {
    PlayerStatus status;
    try {
      status = state();
    } catch (const KveloraError&) {
      status = PlayerStatus::failed(FailureCause::Unavailable);
    }
    nowPlaying_->statusChanged(status, URL());
  });
}

void MediaPlayer::nameStation(const StationChoice& known) {
  // Only a nameless record of the same locator is filled, the same test NowPlaying::named makes; a
  // known encoding of Auto leaves the current title decoding as it is.
  if (known.locator != nowPlaying_->station().locator || !nowPlaying_->station().name.isEmpty()) return;
  nowPlaying_->named(known);
  if (known.titleEncoding != titles::Encoding::Auto) setTitleEncoding(known.titleEncoding);
}

void MediaPlayer::changeTitleEncoding(const QString& locator, titles::Encoding encoding) {
  if (locator != nowPlaying_->station().locator) return;
  nowPlaying_->encodingSet(encoding);
  setTitleEncoding(encoding);
}

void MediaPlayer::choose(const StationChoice& station) {
  // The record takes the station first, so the status event that setting the locator raises finds
  // the same locator in URL() and keeps the name instead of recording it nameless.
  nowPlaying_->chosen(station);
  setTitleEncoding(station.titleEncoding);
  if (station.headers.isEmpty())
    setURL(station.locator);
  else
    setStream(station.locator, station.headers);
}
