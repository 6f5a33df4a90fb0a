#pragma once
// The media player component on libVLC: the facade the windows talk to, on the GUI
// thread. It keeps the locator, the volume and the state, paints the video,
// and hands every libVLC command to its engine thread, so no call waits.
// libVLC starts on the engine thread; commands given meanwhile are queued. If it
// cannot start, the status event fires once and from then on every command throws
// KveloraError with one clear text; the locator and volume are still kept, so the
// start-up channel is not lost. A locator set alone plays with the headers the
// installed lookup finds for it (setHeaderLookup), looked up on the engine's thread.
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

#include "player/MediaPlayer.h"
#include "player/PlayerOptions.h"
#include "player/PlayerStatus.h"
#include "player/VideoPicture.h"

class StreamReader;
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
  void setStream(const QString& url, const StreamHeaders& headers) override;
  // How to find the headers of a locator set alone (the start-up channel, say). It runs
  // on the player's engine thread, never on the GUI thread, so it may read files; it
  // must not touch GUI objects. Install it before the first setURL.
  void setHeaderLookup(std::function<StreamHeaders(const QString& locator)> lookup);
  PlayerStatus state() const override;
  void setFullScreen(bool on) override;
  void play() override;
  void pause() override;
  void stop() override;
  void setVolume(int volume) override;
  int volume() const override { return volume_; }
  void setTitleEncoding(titles::Encoding encoding) override;
  // The reader of radio streams, on the engine's thread: connect to its audioRead and
  // titleRead signals (queued) for the bytes and the raw titles as they pass.
  StreamReader* streamReader() const;

  bool isStarting() const { return start_ == Start::Starting; }  // libVLC is still starting
  bool isAvailable() const { return start_ == Start::Ready; }    // libVLC started
  const VideoPicture& picture() const { return picture_; }
  QWidget* fullScreenWindow() const;                    // null until full screen was first asked for
  quint64 framesShown() const { return framesShown_; }  // frames that reached the GUI
  QSize videoTargetSize() const;                        // the picture size asked of libVLC

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void requireEngine() const;
  void engineStarted(bool started);
  void showStatus(const PlayerStatus& status);
  void showFrame(const QImage& frame);
  void fitVideo();
  template <typename Command>
  void post(Command command);

  QString url_;
  PlayerStatus status_;
  int volume_ = 50;
  VideoPicture picture_;
  std::unique_ptr<VideoSurface> surface_;
  QThread thread_;
  VlcEngine* engine_ = nullptr;
  enum class Start { Starting, Ready, Failed } start_ = Start::Starting;
  std::unique_ptr<FullScreenVideo> fullScreen_;
  QPointer<QWidget> watchedWindow_;
  quint64 framesShown_ = 0;
};
