#pragma once
// The one record of what is playing, owned by the player: the station (its name, its
// locator, the user agent and referrer it needs, its logo, the title encoding its user
// set), the song title, the player's state and volume, and since when each has held.
// Everything that shows or keeps what plays (MPRIS, the song history, notifications,
// the timers, the recorder) reads this record and follows its signals, and nothing
// keeps a copy of its own. A station is chosen with one call, MediaPlayer::choose();
// a locator set without a name (the stop button's empty one, say) is recorded nameless.
// GUI thread.
#include <QDateTime>
#include <QObject>
#include <QString>

#include "player/PlayerStatus.h"
#include "player/StreamHeaders.h"
#include "player/TitleEncoding.h"

class MediaPlayer;

struct StationChoice {
  QString name;  // as the list or the stations window shows it; empty when unknown
  QString locator;
  StreamHeaders headers;
  QString logo;  // a web address, or empty
  titles::Encoding titleEncoding = titles::Encoding::Auto;

  friend bool operator==(const StationChoice&, const StationChoice&) = default;
};

class NowPlaying : public QObject {
  Q_OBJECT
 public:
  explicit NowPlaying(MediaPlayer* player);

  const StationChoice& station() const { return station_; }
  QDateTime stationSince() const { return stationSince_; }
  QString title() const { return title_; }  // the song's, empty when the stream names none
  QDateTime titleSince() const { return titleSince_; }
  PlayerStatus state() const { return state_; }
  QDateTime stateSince() const { return stateSince_; }
  int volume() const { return volume_; }

  // What the player calls; nothing else does.
  void chosen(const StationChoice& station);
  void statusChanged(const PlayerStatus& status, const QString& locator);
  void volumeSet(int volume);
  void locatorSet(const QString& locator);
  void encodingSet(titles::Encoding encoding);
  // What the lists or the favourites know of the station playing, found after it was
  // chosen by its locator alone: the name, logo and title encoding join the record.
  void named(const StationChoice& known);

 Q_SIGNALS:
  void stationChanged(const StationChoice& station);
  void titleChanged(const QString& title);
  void stateChanged(const PlayerStatus& status);
  void volumeChanged(int volume);

 private:
  void setTitle(const QString& title);

  StationChoice station_;
  QDateTime stationSince_;
  QString title_;
  QDateTime titleSince_;
  PlayerStatus state_;
  QDateTime stateSince_;
  int volume_ = -1;
};
