#pragma once
// The rules that turn what a station announces into songs heard:
//  - a title is cleaned first: control characters become spaces, runs of spaces one,
//    and it is cut to kMaxTitle characters;
//  - an empty title, the station's own name, or one with no letter or digit at all
//    (" - " from a server that knows neither artist nor title) is not a song;
//  - a new title, or a new station, ends the song playing and starts the next;
//  - silence (pause, stop, a failure) ends the song playing;
//  - the same title on the same station within a minute of its end (a reconnect, a
//    short pause) continues its row instead of starting a new one, and is not
//    announced again.
// A station is the same when its locator is (its name, for a station without one).
// GUI thread; cheap: the writes go to the store's own thread.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

#include "history/HistoryTypes.h"

namespace history {

class HistoryStore;

class SongLog : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxTitle = 500;
  static constexpr qint64 kContinueWithinMs = 60 * 1000;

  // store: where the songs go; may be null (the rules alone, for the notifications).
  explicit SongLog(HistoryStore* store, QObject* parent = nullptr);

  // The title or the station changed while playing.
  void heard(const QString& station, const QString& locator, const QString& title, const QDateTime& at);
  // Playing paused, stopped or failed.
  void silent(const QDateTime& at);

  // The title as it is kept; empty when nothing is left of it.
  static QString cleanTitle(const QString& title);
  // Whether a cleaned title names a song on that station.
  static bool isSong(const QString& station, const QString& title);

 Q_SIGNALS:
  // A new song started (not a continued one).
  void songStarted(const QString& station, const QString& locator, const QString& title);

 private:
  bool sameSong(const Song& song, const QString& station, const QString& locator, const QString& title) const;
  void endPlaying(const QDateTime& at);

  HistoryStore* store_;
  std::optional<Song> playing_;
  std::optional<Song> ended_;  // the song that ended last, with its end
};

}  // namespace history
