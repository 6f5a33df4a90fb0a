#include "player/VideoSurface.h"

#include <QMutexLocker>

#include <cstring>
#include <vlc/vlc.h>

void VideoSurface::setReceiver(QObject* receiver, std::function<void(const QImage&)> deliver) {
  QMutexLocker lock(&mutex_);
  receiver_ = receiver;
  deliver_ = std::move(deliver);
}

void VideoSurface::detach() {
  QMutexLocker lock(&mutex_);
  receiver_ = nullptr;
  deliver_ = nullptr;
}

void VideoSurface::attachTo(libvlc_media_player_t* player) {
  libvlc_video_set_format_callbacks(player, &VideoSurface::format, &VideoSurface::cleanup);
  libvlc_video_set_callbacks(player, &VideoSurface::lock, nullptr, &VideoSurface::display, this);
}

unsigned VideoSurface::format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                              unsigned* lines) {
  auto* self = static_cast<VideoSurface*>(*opaque);
  std::memcpy(chroma, "RV32", 4);
  pitches[0] = *width * 4;
  lines[0] = *height;
  QMutexLocker lock(&self->mutex_);
  self->width_ = int(*width);
  self->height_ = int(*height);
  self->buffer_.assign(std::size_t(pitches[0]) * lines[0], 0);
  return 1;
}

void VideoSurface::cleanup(void* opaque) {
  auto* self = static_cast<VideoSurface*>(opaque);
  QMutexLocker lock(&self->mutex_);
  self->buffer_.clear();
  self->buffer_.shrink_to_fit();
}

void* VideoSurface::lock(void* opaque, void** planes) {
  // lock, unlock and display all run on libVLC's one video output thread, which
  // fills the buffer between lock and display; the mutex guards the GUI-side hand-over.
  auto* self = static_cast<VideoSurface*>(opaque);
  QMutexLocker lock(&self->mutex_);
  planes[0] = self->buffer_.data();
  return nullptr;
}

void VideoSurface::display(void* opaque, void*) {
  auto* self = static_cast<VideoSurface*>(opaque);
  QMutexLocker lock(&self->mutex_);
  if (self->buffer_.empty()) return;
  self->pending_ = QImage(self->buffer_.data(), self->width_, self->height_, self->width_ * 4,
                          QImage::Format_RGB32).copy();
  self->post();
}

// Called with mutex_ held.
void VideoSurface::post() {
  if (posted_ || !receiver_) return;
  posted_ = true;
  QMetaObject::invokeMethod(receiver_.data(), [this] {
    QImage frame;
    std::function<void(const QImage&)> deliver;
    {
      QMutexLocker lock(&mutex_);
      posted_ = false;
      frame = std::move(pending_);
      pending_ = QImage();
      deliver = deliver_;
    }
    if (deliver && !frame.isNull()) deliver(frame);
  }, Qt::QueuedConnection);
}
