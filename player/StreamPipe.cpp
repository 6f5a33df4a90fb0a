#include "player/StreamPipe.h"

#include <vlc/vlc.h>

#include <cstring>
#include <limits>
#include <utility>

StreamPipe::StreamPipe(qsizetype capacity) : ring_(std::size_t(capacity)) {}

qsizetype StreamPipe::write(QByteArrayView bytes) {
  std::unique_lock lock(mutex_);
  if (aborted_ || finished_) return bytes.size();  // nobody will read it
  const auto capacity = qsizetype(ring_.size());
  const qsizetype n = qMin(bytes.size(), capacity - size_);
  qsizetype tail = (head_ + size_) % capacity;
  qsizetype done = 0;
  while (done < n) {
    const qsizetype run = qMin(n - done, capacity - tail);
    std::memcpy(ring_.data() + tail, bytes.data() + done, std::size_t(run));
    done += run;
    tail = (tail + run) % capacity;
  }
  size_ += n;
  writerStarved_ = n < bytes.size();
  lock.unlock();
  if (n > 0) readable_.notify_one();
  return n;
}

qsizetype StreamPipe::space() {
  std::lock_guard lock(mutex_);
  const qsizetype room = qsizetype(ring_.size()) - size_;
  if (room == 0) writerStarved_ = true;
  return room;
}

void StreamPipe::finish() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  readable_.notify_all();
}

void StreamPipe::abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  readable_.notify_all();
}

void StreamPipe::setRoomCallback(std::function<void()> callback) {
  std::lock_guard lock(mutex_);
  onRoom_ = std::move(callback);
}

qsizetype StreamPipe::read(unsigned char* buffer, qsizetype size) {
  std::unique_lock lock(mutex_);
  readable_.wait(lock, [this] { return aborted_ || size_ > 0 || finished_; });
  if (aborted_ || size_ == 0) return 0;
  const auto capacity = qsizetype(ring_.size());
  const qsizetype n = qMin(size, size_);
  qsizetype done = 0;
  while (done < n) {
    const qsizetype run = qMin(n - done, capacity - head_);
    std::memcpy(buffer + done, ring_.data() + head_, std::size_t(run));
    done += run;
    head_ = (head_ + run) % capacity;
  }
  size_ -= n;
  delivered_ += n;
  // The writer waits for room only after a write that did not fit; wake it once a
  // good share of the buffer is free, not for every read.
  // The call only posts, so it runs under the lock: the writer cannot clear it and go
  // in between.
  if (writerStarved_ && size_ <= capacity / 2) {
    writerStarved_ = false;
    if (onRoom_) onRoom_();
  }
  return n;
}

qint64 StreamPipe::delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
}

namespace {

int openPipe(void* opaque, void** data, uint64_t* size) {
  *data = opaque;
  *size = std::numeric_limits<uint64_t>::max();  // a live stream: no known size
  return 0;
}

ssize_t readPipe(void* data, unsigned char* buffer, size_t size) {
  return ssize_t(static_cast<StreamPipe*>(data)->read(buffer, qsizetype(size)));
}

// A live stream cannot go back or ahead; a seek to where it stands is no move at all.
// Offering the call at all matters: libVLC paces a stream that can seek by its own
// clock, as it paces an HTTP stream, where a stream that cannot is timed by the
// arrival of its bytes, and a station's opening burst then leaves a gap in the sound.
int seekPipe(void* data, uint64_t offset) {
  return uint64_t(static_cast<StreamPipe*>(data)->delivered()) == offset ? 0 : -1;
}

void closePipe(void*) {}

}  // namespace

libvlc_media_t* StreamPipe::makeMedia(libvlc_instance_t* instance) {
  return libvlc_media_new_callbacks(instance, openPipe, readPipe, seekPipe, closePipe, this);
}
