/*
 * Counts the attempts to reopen one stream. playing() stamps when sound began, dropped() counts
 * the attempt and returns its pause from pauseBefore(), and reset() forgets it all.
 */
#include "player/Reconnect.h"

void Reconnect::reset() {
  played_ = false;
  playingSinceMs_ = -1;
  attempt_ = 0;
}

void Reconnect::playing(qint64 nowMs) {
  played_ = true;
  if (playingSinceMs_ < 0) playingSinceMs_ = nowMs;
}

int Reconnect::dropped(qint64 nowMs) {
  if (!played_) return -1;
  if (playingSinceMs_ >= 0 && nowMs - playingSinceMs_ >= timings_.stableMs) attempt_ = 0;
  playingSinceMs_ = -1;
  ++attempt_;
  return pauseBefore(attempt_);
}

int Reconnect::pauseBefore(int number) const {
  if (number <= 1) return 0;
  qint64 pause = timings_.firstPauseMs;
  // With 1000 and 30000, attempt 2 waits 1000, attempt 3 waits 2000, attempt 6 waits 16000, and
  // attempt 7 on waits 30000; the loop stops at the cap, so the doubling cannot overflow.
  for (int i = 2; i < number && pause < timings_.longestPauseMs; ++i) pause *= 2;
  return int(qMin<qint64>(pause, timings_.longestPauseMs));
}
