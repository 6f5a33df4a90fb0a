#include "app/StallProbe.h"

#include <QTimer>

#include "platform/Log.h"

#include <algorithm>

namespace {

constexpr int kIntervalMs = 5;

}  // namespace

StallProbe::StallProbe(When when) {
  if (when == When::loggingAsks && !stallLog().isInfoEnabled()) return;
  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(kIntervalMs);
  connect(timer_, &QTimer::timeout, this, &StallProbe::tick);
  timer_->start();
  clock_.start();
  // A test counts from here: a call that holds the thread before the first tick is a stall too.
  if (when == When::always) last_ = 0;
}

StallProbe::~StallProbe() {
  if (timer_ && stallLog().isInfoEnabled()) qCInfo(stallLog, "longest stall %lld ms", static_cast<long long>(longest_));
}

void StallProbe::tick() {
  const qint64 now = clock_.elapsed();
  // The first tick comes once the event loop runs; the time before it is start-up.
  if (last_ >= 0) longest_ = std::max(longest_, now - last_ - kIntervalMs);
  last_ = now;
}
