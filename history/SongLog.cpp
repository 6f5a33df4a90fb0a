/*
 * Turns the titles told while playing into songs. Titles are cleaned, repeats are ignored and
 * non-songs are dropped, and each song's start and end go to the store. A song heard again within
 * kContinueWithinMs of its end continues its old row and start time, without songStarted.
 */
#include "history/SongLog.h"

#include "history/HistoryStore.h"

namespace history {

SongLog::SongLog(HistoryStore* store, QObject* parent) : QObject(parent), store_(store) {}

QString SongLog::cleanTitle(const QString& title) {
  // Twice the limit is kept at first because collapsing spaces can shorten the text; the final cut
  // comes after.
  QString clean = title.left(kMaxTitle * 2);
  for (QChar& c : clean)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      c = QLatin1Char(' ');
  clean = clean.simplified();
  if (clean.size() > kMaxTitle) {
    clean.truncate(kMaxTitle);
    if (clean.back().isHighSurrogate()) clean.chop(1);  // never half a character
  }
  return clean;
}

bool SongLog::isSong(const QString& station, const QString& title) {
  // A title that equals the station's name, ignoring case, is not recorded as a song.
  if (title.isEmpty() || title.compare(station.simplified(), Qt::CaseInsensitive) == 0) return false;
  return std::any_of(title.cbegin(), title.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool SongLog::sameSong(const Song& song, const QString& station, const QString& locator, const QString& title) const {
  const bool sameStation =
      song.locator.isEmpty() && locator.isEmpty() ? song.station == station : song.locator == locator;
  return sameStation && song.title == title;
}

void SongLog::endPlaying(const QDateTime& at) {
  if (!playing_) return;
  Song ended = *playing_;
  // A clock moved back cannot give an end earlier than the start.
  ended.ended = std::max(at, ended.started);
  if (store_) store_->end(ended.ended);
  ended_ = ended;
  playing_.reset();
}

void SongLog::heard(const QString& station, const QString& locator, const QString& rawTitle, const QDateTime& at) {
  const QString title = cleanTitle(rawTitle);
  if (playing_ && sameSong(*playing_, station, locator, title)) return;  // told again
  endPlaying(at);
  if (!isSong(station, title)) return;

  Song song;
  song.station = station;
  song.locator = locator;
  song.title = title;
  song.started = at;
  // The gap must be from 0 to kContinueWithinMs ms after the last end; a time before that end
  // starts a new song.
  const bool continuing = ended_ && sameSong(*ended_, station, locator, title) && ended_->ended.msecsTo(at) >= 0 &&
                          ended_->ended.msecsTo(at) <= kContinueWithinMs;
  if (continuing) {
    song.started = ended_->started;
    playing_ = song;
    if (store_) store_->begin(song, true);
    return;
  }
  playing_ = song;
  if (store_) store_->begin(song, false);
  Q_EMIT songStarted(station, locator, title);
}

void SongLog::silent(const QDateTime& at) { endPlaying(at); }

}  // namespace history
