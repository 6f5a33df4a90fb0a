#pragma once
// Receives decoded video from libVLC through its memory callbacks, in RV32, and
// hands finished frames to the GUI thread as QImages that share the frame's memory.
//
// libVLC scales each picture to the size the GUI asks for (setTargetSize: the area
// the picture is shown in), so conversion and painting cost what is seen, not what
// the stream carries. Frames go into a few preallocated buffers, 32-byte aligned in
// address and pitch as libVLC requires; a finished buffer is handed over, never
// copied, and is written again only once the GUI has let go of it. While the GUI
// says the picture cannot be seen (setShown(false)), finished frames are dropped.
//
// Threads: the callbacks run on libVLC's one video output thread and touch only this
// object, never libVLC; the setters run on the GUI thread. A mutex guards the rest.
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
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

  // The area the picture is shown in; taken by libVLC at its next format choice.
  void setTargetSize(QSize size);
  QSize targetSize() const;
  // The stream's visible size and sample aspect, as the engine learns them; libVLC
  // offers only the decoder's padded size. An empty size: not known yet.
  void setSourceFormat(QSize visible, int sarNum, int sarDen);
  // Whether the picture can be seen; while not, frames are not delivered.
  void setShown(bool shown);

  // Installs the callbacks; call before the player plays, from the engine thread.
  void attachTo(libvlc_media_player_t* player);

  // The size the picture is asked for, from the decoder's (padded) size.
  QSize requestFor(QSize decoded) const;
  // The picture size asked of libVLC for a source of `source` pixels: kept in
  // aspect, shrunk to fit `target`, never enlarged, at least 2x2. RV32 takes odd sides too.
  static QSize fittedSize(QSize source, QSize target);

 private:
  struct Buffer;
  static unsigned format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                         unsigned* lines);
  static void cleanup(void* opaque);
  static void* lock(void* opaque, void** planes);
  static void display(void* opaque, void* picture);
  void post();

  mutable QMutex mutex_;
  QSize target_{292, 265};
  QSize sourceVisible_;
  int sarNum_ = 1;
  int sarDen_ = 1;
  bool shown_ = true;
  std::vector<std::shared_ptr<Buffer>> buffers_;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  std::shared_ptr<Buffer> writing_;  // between lock and display
  std::shared_ptr<Buffer> pending_;  // finished, not yet taken by the GUI
  bool posted_ = false;
  QPointer<QObject> receiver_;
  std::function<void(const QImage&)> deliver_;
};
