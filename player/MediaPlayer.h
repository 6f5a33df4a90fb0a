#pragma once
// The media player component `WMP` as the windows see it: a widget that shows the
// video and offers exactly the operations the program uses. Calls return at once;
// a call that fails throws KveloraError with the player's own description.
// A stream that cannot be played is never a failed call: it shows in its state.
#include <QString>
#include <QWidget>

#include "player/NowPlaying.h"
#include "player/PlayerStatus.h"
#include "player/StreamHeaders.h"
#include "player/TitleEncoding.h"

class MediaPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit MediaPlayer(QWidget* parent = nullptr);

  // The one call for every way of choosing a station: the record of what plays takes
  // it, then the locator is set once (setStream with the station's headers, setURL
  // without), with the station's title encoding.
  void choose(const StationChoice& station);
  // What the favourites know of a station chosen by its locator alone: its name, logo
  // and title encoding join the record, if it still plays.
  void nameStation(const StationChoice& known);
  // The user set how a station writes its titles: it holds at once if that station plays.
  void changeTitleEncoding(const QString& locator, titles::Encoding encoding);
  // What plays, with its song title, state and volume (player/NowPlaying.h).
  NowPlaying* nowPlaying() const { return nowPlaying_; }

  virtual QString URL() const = 0;              // the locator last set
  virtual void setURL(const QString& url) = 0;  // drops the stream; autoStart plays the new one
  // As setURL, for a stream whose server wants its own user agent or referrer; URL()
  // still gives the locator alone. A player that cannot send headers plays the locator.
  virtual void setStream(const QString& url, const StreamHeaders& headers) {
    Q_UNUSED(headers);
    setURL(url);
  }
  // How the station's song titles are written, when its user has set it; Auto guesses.
  // Holds for the stream playing and those after it, until set again.
  virtual void setTitleEncoding(titles::Encoding encoding) { Q_UNUSED(encoding); }
  virtual PlayerStatus state() const = 0;                    // what the player does now, and why
  virtual QString status() const { return state().text(); }  // the state in the program's words
  virtual void setFullScreen(bool on) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;                 // keeps URL
  virtual void setVolume(int volume) = 0;  // 0..100
  virtual int volume() const = 0;

  // `WMP->controls().stop()` and `WMP->settings().setVolume(50)`, as the program names them.
  struct Controls {
    MediaPlayer* player;
    void play() const { player->play(); }
    void pause() const { player->pause(); }
    void stop() const { player->stop(); }
  };
  struct Settings {
    MediaPlayer* player;
    void setVolume(int volume) const { player->setVolume(volume); }
    int volume() const { return player->volume(); }
  };
  Controls controls() { return Controls{this}; }
  Settings settings() { return Settings{this}; }

 Q_SIGNALS:
  void StatusChange();
  void DoubleClick(short button, short shiftState, int x, int y);

 protected:
  // An implementation calls it as a volume is set, so that the record follows.
  void announceVolume(int volume) { nowPlaying_->volumeSet(volume); }
  // And as a locator is set by any other way than choose(): the record takes it nameless.
  void announceLocator(const QString& locator) { nowPlaying_->locatorSet(locator); }

 private:
  NowPlaying* nowPlaying_;
};
