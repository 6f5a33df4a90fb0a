#include "player/VlcFailureLog.h"

#include <cstdio>
#include <vlc/vlc.h>

void VlcFailureLog::attachTo(libvlc_instance_t* instance) { libvlc_log_set(instance, &VlcFailureLog::callback, this); }

void VlcFailureLog::detachFrom(libvlc_instance_t* instance) { libvlc_log_unset(instance); }

PlayerState VlcFailureLog::classify(const QString& line) {
  if (line.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive)) return PlayerState::Refused;
  if (line.contains(QLatin1String("HTTP 404")) || line.contains(QLatin1String("HTTP 410")) ||
      line.contains(QLatin1String("cannot resolve")) || line.contains(QLatin1String("Name or service not known")))
    return PlayerState::NotFound;
  return PlayerState::Failed;
}

void VlcFailureLog::callback(void* data, int level, const vlc_log_t*, const char* format, va_list args) {
  if (level < LIBVLC_ERROR) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  const PlayerState reason = classify(QString::fromUtf8(line));
  auto* self = static_cast<VlcFailureLog*>(data);
  PlayerState expected = PlayerState::Failed;
  // The first reason found wins: later lines are consequences ("can't be opened").
  if (reason != PlayerState::Failed) self->reason_.compare_exchange_strong(expected, reason);
}
