#pragma once
// The media player component `WMP` as the windows see it: a widget that shows the
// video and offers exactly the operations the program uses. Calls return at once;
// a call that fails throws KveloraError with the player's own description.
// A stream that cannot be played is never a failed call: it shows in its state.
#include <QString>
#include <QWidget>

#include "player/PlayerStatus.h"
#include "player/StreamHeaders.h"

class MediaPlayer : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  virtual QString URL() const = 0;              // the locator last set
  virtual void setURL(const QString& url) = 0;  // drops the stream; autoStart plays the new one
  // As setURL, for a stream whose server wants its own user agent or referrer; URL()
  // still gives the locator alone. A player that cannot send headers plays the locator.
  virtual void setStream(const QString& url, const StreamHeaders& headers) {
    Q_UNUSED(headers);
    setURL(url);
  }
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
};
