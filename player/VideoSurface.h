#pragma once
// Receives decoded video from libVLC through its memory callbacks, in RV32, and
// hands each finished frame to the GUI thread as a QImage. The callbacks run on
// libVLC's video thread; they touch only this object's buffer, never libVLC.
// Frames are coalesced: while one is on its way to the GUI thread, a newer one
// replaces it rather than queueing up behind it.
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

struct libvlc_media_player_t;

class VideoSurface {
 public:
  VideoSurface() = default;
  VideoSurface(const VideoSurface&) = delete;
  VideoSurface& operator=(const VideoSurface&) = delete;

  // Frames go to `deliver`, called on `receiver`'s thread, while the receiver lives.
  void setReceiver(QObject* receiver, std::function<void(const QImage&)> deliver);
  void detach();  // no further deliveries

  // Installs the callbacks; call before the player plays, from the engine thread.
  void attachTo(libvlc_media_player_t* player);

 private:
  static unsigned format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                         unsigned* lines);
  static void cleanup(void* opaque);
  static void* lock(void* opaque, void** planes);
  static void display(void* opaque, void* picture);
  void post();

  QMutex mutex_;
  std::vector<uchar> buffer_;
  int width_ = 0;
  int height_ = 0;
  QImage pending_;
  bool posted_ = false;
  QPointer<QObject> receiver_;
  std::function<void(const QImage&)> deliver_;
};
