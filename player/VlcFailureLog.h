#pragma once
// Listens to libVLC's log for the reason behind a failed stream. libVLC's error
// event says only that the input failed; its log says "HTTP 404 error" or
// "Connection refused". It also notes when the stream's data has reached a demuxer,
// which tells a server that sends what is not media from one that sends nothing.
// The log callback runs on libVLC threads and only records.
#include <QString>

#include <atomic>

#include "player/PlayerStatus.h"

struct libvlc_instance_t;

class VlcFailureLog {
 public:
  void attachTo(libvlc_instance_t* instance);
  static void detachFrom(libvlc_instance_t* instance);

  void reset() {
    reason_ = FailureCause::Other;
    dataSeen_ = false;
  }
  FailureCause reason() const { return reason_; }  // Other when nothing more is known
  bool dataSeen() const { return dataSeen_; }      // a demuxer has read the stream's bytes

  // The failure cause a log line tells of, or Other when it tells of none.
  static FailureCause classify(const QString& line);

 private:
  static void callback(void* data, int level, const struct vlc_log_t* context, const char* format, va_list args);
  static bool fromDemuxer(const struct vlc_log_t* context);
  std::atomic<FailureCause> reason_{FailureCause::Other};
  std::atomic<bool> dataSeen_{false};
};
