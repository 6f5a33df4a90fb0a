#include "player/VlcFailureLog.h"

#include <QRegularExpression>

#include <vlc/vlc.h>
#include <cstdio>
#include <cstring>

void VlcFailureLog::attachTo(libvlc_instance_t* instance) { libvlc_log_set(instance, &VlcFailureLog::callback, this); }

void VlcFailureLog::detachFrom(libvlc_instance_t* instance) { libvlc_log_unset(instance); }

FailureCause VlcFailureLog::classify(const QString& line) {
  if (line.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive)) return FailureCause::Refused;
  if (line.contains(QLatin1String("HTTP 404")) || line.contains(QLatin1String("HTTP 410")) ||
      line.contains(QLatin1String("cannot resolve")) || line.contains(QLatin1String("Name or service not known")))
    return FailureCause::NotFound;
  if (line.contains(QLatin1String("redirection loop")) || line.contains(QLatin1String("too many redirections")))
    return FailureCause::RedirectLoop;
  // libVLC logs "HTTP 500 error" and the like for the server's own failures.
  static const QRegularExpression serverError(QStringLiteral("\\bHTTP 5\\d\\d\\b"));
  if (serverError.match(line).hasMatch()) return FailureCause::ServerError;
  return FailureCause::Other;
}

// A demuxer or packetizer module (not libVLC's core, "main") has something to say
// only once the stream's bytes reach it.
bool VlcFailureLog::fromDemuxer(const vlc_log_t* context) {
  const char* object = nullptr;
  const char* module = nullptr;
  libvlc_log_get_object(context, &object, nullptr, nullptr);
  libvlc_log_get_context(context, &module, nullptr, nullptr);
  if (!object || !module || std::strcmp(module, "main") == 0) return false;
  return std::strcmp(object, "demux") == 0 || std::strcmp(object, "packetizer") == 0;
}

void VlcFailureLog::callback(void* data, int level, const vlc_log_t* context, const char* format, va_list args) {
  auto* self = static_cast<VlcFailureLog*>(data);
  if (level < LIBVLC_ERROR) {
    if (!self->dataSeen_.load(std::memory_order_relaxed) && fromDemuxer(context)) self->dataSeen_ = true;
    return;
  }
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  const FailureCause reason = classify(QString::fromUtf8(line));
  FailureCause expected = FailureCause::Other;
  // The first reason found wins: later lines are consequences ("can't be opened").
  if (reason != FailureCause::Other) self->reason_.compare_exchange_strong(expected, reason);
}
