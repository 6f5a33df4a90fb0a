#pragma once
// The media player component on libVLC: the facade the windows talk to, on the GUI
// thread. It keeps the locator, the volume and the status text, paints the video,
// and hands every libVLC command to its engine thread, so no call waits.
// If libVLC cannot start, every command throws KveloraError with one clear text;
// the locator and volume are still kept, so the start-up channel is not lost.
#include <QThread>

#include <memory>

#include "player/MediaPlayer.h"
#include "player/PlayerOptions.h"
#include "player/PlayerStatus.h"
#include "player/VideoPicture.h"

class VlcEngine;
class VideoSurface;
class FullScreenVideo;

class VlcPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  explicit VlcPlayer(QWidget* parent = nullptr, const PlayerOptions& options = PlayerOptions::fromEnvironment());
  ~VlcPlayer() override;

  QString URL() const override { return url_; }
  void setURL(const QString& url) override;
  QString status() const override;
  void setFullScreen(bool on) override;
  void play() override;
  void pause() override;
  void stop() override;
  void setVolume(int volume) override;
  int volume() const override { return volume_; }

  bool isAvailable() const { return engine_ != nullptr; }  // libVLC started
  const VideoPicture& picture() const { return picture_; }
  QWidget* fullScreenWindow() const;  // null until full screen was first asked for

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void requireEngine() const;
  void showStatus(const PlayerStatus& status);
  void showFrame(const QImage& frame);
  template <typename Command>
  void post(Command command);

  QString url_;
  QString status_;
  int volume_ = 50;
  VideoPicture picture_;
  std::unique_ptr<VideoSurface> surface_;
  QThread thread_;
  VlcEngine* engine_ = nullptr;
  std::unique_ptr<FullScreenVideo> fullScreen_;
};
