#pragma once
// The media player component on libVLC.
#include "player/MediaPlayer.h"

class VlcPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  explicit VlcPlayer(QWidget* parent = nullptr);
  ~VlcPlayer() override;

  QString URL() const override { return url_; }
  void setURL(const QString& url) override;
  QString status() const override { return status_; }
  void setFullScreen(bool on) override;
  void play() override;
  void pause() override;
  void stop() override;
  void setVolume(int volume) override;
  int volume() const override { return volume_; }

 private:
  QString url_;
  QString status_;
  int volume_ = 50;
};
