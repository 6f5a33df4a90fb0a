#pragma once
// Test doubles for the platform pieces: they record every call and can be told to
// fail the next call of a given operation, as the real parts cannot on demand.
#include <QSet>
#include <QStringList>
#include <QUrl>

#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/WebBrowser.h"
#include "player/MediaPlayer.h"

class RecordingPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  using MediaPlayer::MediaPlayer;

  QStringList calls;  // "URL=<locator>", "play", "pause", "stop", "volume=<n>", "fullScreen=<0|1>", "status"
  QSet<QString>
      failing;  // operation names that throw: "URL", "play", "pause", "stop", "volume", "fullScreen", "status"
  QString url;
  StreamHeaders headers;    // what the last setStream gave; setURL empties it
  QString statusText;       // what status() reads: the windows' tests set any words
  PlayerStatus stateValue;  // what state() reads
  int volumeValue = 50;
  int urlWrites() const;

  QString URL() const override { return url; }
  void setURL(const QString& value) override;
  void setStream(const QString& value, const StreamHeaders& streamHeaders) override;  // recorded as "URL=…" too
  QString status() const override;
  PlayerStatus state() const override;
  void setFullScreen(bool on) override;
  void play() override;
  void pause() override;
  void stop() override;
  void setVolume(int volume) override;
  int volume() const override { return volumeValue; }

  // Makes the player report a new status, as the real one does from its engine.
  void reportStatus(const QString& text);

 private:
  void check(const QString& operation) const;
};

class RecordingBrowser : public WebBrowser {
  Q_OBJECT
 public:
  using WebBrowser::WebBrowser;
  QStringList navigations;
  bool failNext = false;
  void Navigate(const QString& url) override;
};

class RecordingShell : public ShellOpener {
 public:
  QList<QUrl> opened;
  bool fail = false;  // as if no program could open the address
  bool open(const QUrl& url) override {
    opened.append(url);
    return !fail;
  }
};

class RecordingClipboard : public Clipboard {
 public:
  QStringList texts;
  bool fail = false;
  void setText(const QString& text) override;
};
