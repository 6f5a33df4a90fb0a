#include "player/VideoSurface.h"

#include <QMutexLocker>

#include <vlc/vlc.h>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kAlign = 32;
constexpr std::size_t kBuffers = 3;  // the GUI's, one finished, one being written

unsigned alignUp(unsigned value) { return (value + kAlign - 1) / kAlign * kAlign; }

}  // namespace

struct VideoSurface::Buffer {
  explicit Buffer(std::size_t bytes)
      : data(static_cast<uchar*>(std::aligned_alloc(kAlign, alignUp(unsigned(bytes))))) {}
  ~Buffer() { std::free(data); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  uchar* data;
};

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

void VideoSurface::setTargetSize(QSize size) {
  QMutexLocker lock(&mutex_);
  target_ = size;
}

QSize VideoSurface::targetSize() const {
  QMutexLocker lock(&mutex_);
  return target_;
}

void VideoSurface::setSourceFormat(QSize visible, int sarNum, int sarDen) {
  QMutexLocker lock(&mutex_);
  sourceVisible_ = visible;
  sarNum_ = sarNum > 0 && sarDen > 0 ? sarNum : 1;
  sarDen_ = sarNum > 0 && sarDen > 0 ? sarDen : 1;
}

// Called with mutex_ held. The decoder pads its picture (144 lines become 160), and
// libVLC scales the visible part to the whole size asked for: the aspect comes from
// the visible size, corrected for non-square samples, when it is known and fits.
QSize VideoSurface::requestFor(QSize decoded) const {
  QSize source = decoded;
  if (!sourceVisible_.isEmpty() && sourceVisible_.width() <= decoded.width() &&
      sourceVisible_.height() <= decoded.height()) {
    source = sourceVisible_;
    if (sarNum_ > sarDen_) source.setWidth(int(qint64(source.width()) * sarNum_ / sarDen_));
    if (sarNum_ < sarDen_) source.setHeight(int(qint64(source.height()) * sarDen_ / sarNum_));
  }
  return fittedSize(source, target_);
}

void VideoSurface::setShown(bool shown) {
  QMutexLocker lock(&mutex_);
  shown_ = shown;
  if (!shown) pending_.reset();
}

void VideoSurface::attachTo(libvlc_media_player_t* player) {
  libvlc_video_set_format_callbacks(player, &VideoSurface::format, &VideoSurface::cleanup);
  libvlc_video_set_callbacks(player, &VideoSurface::lock, nullptr, &VideoSurface::display, this);
}

QSize VideoSurface::fittedSize(QSize source, QSize target) {
  if (source.isEmpty()) return QSize(2, 2);
  QSize size = source;
  if (!target.isEmpty() && (size.width() > target.width() || size.height() > target.height()))
    size.scale(target, Qt::KeepAspectRatio);
  return QSize(qMax(2, size.width()), qMax(2, size.height()));
}

// libVLC offers the source's size; the answer is the fitted size, and libVLC's
// converter scales to it along with the colour conversion it does anyway.
unsigned VideoSurface::format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                              unsigned* lines) {
  auto* self = static_cast<VideoSurface*>(*opaque);
  std::memcpy(chroma, "RV32", 4);
  QMutexLocker lock(&self->mutex_);
  const QSize size = self->requestFor(QSize(int(*width), int(*height)));
  *width = unsigned(size.width());
  *height = unsigned(size.height());
  pitches[0] = alignUp(*width * 4);
  lines[0] = alignUp(*height);
  self->width_ = size.width();
  self->height_ = size.height();
  self->pitch_ = int(pitches[0]);
  self->writing_.reset();
  self->pending_.reset();
  self->buffers_.clear();
  for (std::size_t i = 0; i < kBuffers; ++i)
    self->buffers_.push_back(std::make_shared<Buffer>(std::size_t(pitches[0]) * lines[0]));
  return 1;
}

void VideoSurface::cleanup(void* opaque) {
  auto* self = static_cast<VideoSurface*>(opaque);
  QMutexLocker lock(&self->mutex_);
  // A buffer the GUI still shows lives on in its image until the GUI lets it go.
  self->writing_.reset();
  self->pending_.reset();
  self->buffers_.clear();
}

// A buffer is free when only the pool holds it: neither the GUI's image nor the
// finished frame waiting for the GUI. Should none be free, the waiting frame is
// given up and its buffer written again; should the GUI hold more than it ever
// does, one more buffer is made.
void* VideoSurface::lock(void* opaque, void** planes) {
  auto* self = static_cast<VideoSurface*>(opaque);
  QMutexLocker lock(&self->mutex_);
  self->writing_.reset();
  for (const std::shared_ptr<Buffer>& buffer : self->buffers_) {
    if (buffer.use_count() == 1) {
      self->writing_ = buffer;
      break;
    }
  }
  if (!self->writing_ && self->pending_) self->writing_ = std::exchange(self->pending_, nullptr);
  if (!self->writing_) {
    self->buffers_.push_back(std::make_shared<Buffer>(std::size_t(self->pitch_) * alignUp(unsigned(self->height_))));
    self->writing_ = self->buffers_.back();
  }
  planes[0] = self->writing_->data;
  return nullptr;
}

void VideoSurface::display(void* opaque, void*) {
  auto* self = static_cast<VideoSurface*>(opaque);
  QMutexLocker lock(&self->mutex_);
  std::shared_ptr<Buffer> finished = std::exchange(self->writing_, nullptr);
  if (!finished || !self->shown_) return;
  self->pending_ = std::move(finished);
  self->post();
}

// Called with mutex_ held. The image handed to the GUI keeps its buffer alive and
// marks it taken until the image is gone.
void VideoSurface::post() {
  if (posted_ || !receiver_) return;
  posted_ = true;
  QMetaObject::invokeMethod(
      receiver_.data(),
      [this] {
        QImage frame;
        std::function<void(const QImage&)> deliver;
        {
          QMutexLocker lock(&mutex_);
          posted_ = false;
          if (pending_) {
            auto* hold = new std::shared_ptr<Buffer>(std::exchange(pending_, nullptr));
            frame = QImage((*hold)->data, width_, height_, pitch_, QImage::Format_RGB32,
                           [](void* info) { delete static_cast<std::shared_ptr<Buffer>*>(info); }, hold);
          }
          deliver = deliver_;
        }
        if (deliver && !frame.isNull()) deliver(frame);
      },
      Qt::QueuedConnection);
}
