#pragma once
// The bounded buffer between the stream reader and libVLC. The reader writes the audio
// on the engine's thread; libVLC's input thread reads it through the media callbacks
// (libvlc_media_new_callbacks) and waits while it is empty. The writer takes only what
// fits, so a paused player holds back the reader and, through TCP, the server: memory
// stays at the capacity. abort() wakes a waiting read for good, and must come before
// libVLC's stop, which waits for the read to return. Thread-safe.
#include <QByteArrayView>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_t;

class StreamPipe {
 public:
  explicit StreamPipe(qsizetype capacity = kCapacity);

  // The writer's side.
  qsizetype write(QByteArrayView bytes);  // what fitted; the rest is the writer's to keep
  // Room for this many bytes; none marks the writer as waiting, so that the read that
  // frees room wakes it (setRoomCallback).
  qsizetype space();
  void finish();  // the stream ended: reads drain what is left, then see the end
  void abort();   // stop now: reads return the end at once, waiting ones included
  // Called on the reading thread when room appears after a write found none; the
  // writer resumes from it (by a queued call: no work on libVLC's thread). Cleared
  // with an empty function before the writer goes.
  void setRoomCallback(std::function<void()> callback);

  // libVLC's side: blocks until there are bytes, the end, or an abort; 0 is the end.
  qsizetype read(unsigned char* buffer, qsizetype size);
  qint64 delivered() const;  // bytes read by libVLC so far

  // A media that reads this pipe. The pipe must outlive the media's playback: keep it
  // until the player has stopped.
  libvlc_media_t* makeMedia(libvlc_instance_t* instance);

  static constexpr qsizetype kCapacity = 256 * 1024;  // 16 s of a 128 kbit/s station

 private:
  mutable std::mutex mutex_;
  std::condition_variable readable_;
  std::vector<unsigned char> ring_;
  qsizetype head_ = 0;  // next byte to read
  qsizetype size_ = 0;  // bytes held
  bool finished_ = false;
  bool aborted_ = false;
  bool writerStarved_ = false;  // the last write did not fit whole
  qint64 delivered_ = 0;
  std::function<void()> onRoom_;
};
