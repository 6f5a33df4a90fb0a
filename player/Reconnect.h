#pragma once
// When to try a dropped stream again. A stream that has played and then ends or
// fails without a command from the user is opened again at once, then after
// pauses that double from `firstPauseMs` up to `longestPauseMs`. The attempts count
// on until the stream has played for `stableMs` in one go, so a station that comes
// back and falls over again a few seconds later does not bring the pauses back to
// zero and cannot loop fast. A locator that never played is not tried again.
// Plain bookkeeping on the engine's thread: the engine keeps the timer and the clock.
#include <QtGlobal>

struct ReconnectTimings {
  int firstPauseMs = 1000;  // before the second attempt; the first one is at once
  int longestPauseMs = 30000;
  int stableMs = 15000;  // playing this long without a break forgets the earlier drops
};

class Reconnect {
 public:
  explicit Reconnect(const ReconnectTimings& timings = ReconnectTimings()) : timings_(timings) {}

  // The user chose, stopped or paused: the stream's history is forgotten.
  void reset();
  // The stream gives sound at `nowMs` (a monotonic clock); repeats are ignored.
  void playing(qint64 nowMs);
  // The stream ended or failed at `nowMs` without a command from the user. Returns the
  // pause before the next attempt, or -1 when the locator never played.
  int dropped(qint64 nowMs);

  int attempt() const { return attempt_; }  // the number of the latest attempt, 0 before any
  bool hasPlayed() const { return played_; }

  // The pause before attempt `number` (1 for the first): 0, first, 2 x first, ... up to the longest.
  int pauseBefore(int number) const;

 private:
  ReconnectTimings timings_;
  bool played_ = false;
  qint64 playingSinceMs_ = -1;  // -1 while not playing
  int attempt_ = 0;
};
