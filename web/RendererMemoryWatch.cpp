#include "web/RendererMemoryWatch.h"

#include <QByteArray>
#include <QList>
#include <QWebEnginePage>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"

namespace {

// The second field of a statm text: resident pages.
qint64 residentPages(const char* text) {
  char* end = nullptr;
  std::strtoll(text, &end, 10);  // the whole size
  const char* resident = end;
  const long long pages = std::strtoll(resident, &end, 10);
  return end == resident ? -1 : pages;
}

qint64 readResidentFrom(int fd) {
  char text[128];
  if (fd < 0) return -1;
  const ssize_t size = ::pread(fd, text, sizeof text - 1, 0);
  if (size <= 0) return -1;  // the process is gone
  text[size] = '\0';
  const qint64 pages = residentPages(text);
  return pages < 0 ? -1 : pages * ::sysconf(_SC_PAGESIZE);
}

int openStatm(qint64 pid) {
  return pid > 0 ? ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/statm").constData(), O_RDONLY | O_CLOEXEC)
                 : -1;
}

// Every watch, so that a renderer shared by several pages is read and ended once.
QList<RendererMemoryWatch*>& everyWatch() {
  static QList<RendererMemoryWatch*> watches;
  return watches;
}

// Renderers this program ended, the latest last: one is never watched again, though
// its page may still name it (and its memory still be counted) until its end is reported.
QList<qint64>& endedRenderers() {
  static QList<qint64> ended;
  return ended;
}

}  // namespace

RendererMemoryWatch::RendererMemoryWatch(QWebEnginePage* page, QObject* parent, qint64 limitBytes)
    : QObject(parent), page_(page), limitBytes_(limitBytes) {
  timer_.setInterval(longestIntervalMs());
  // A precise timer: a coarse one may slip by 5 % of the interval, and punctual checks
  // are what bound how far past its limit a page can grow.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &RendererMemoryWatch::check);
  connect(page_, &QWebEnginePage::renderProcessPidChanged, this, &RendererMemoryWatch::watch);
  // Qt WebEngine 6.4 does not always report a new renderer; a page's load and its title show it too
  // (a title can come before the load is reported finished).
  const auto rendererOfPage = [this] { watch(page_->renderProcessPid()); };
  connect(page_, &QWebEnginePage::loadStarted, this, rendererOfPage);
  connect(page_, &QWebEnginePage::titleChanged, this, rendererOfPage);
  connect(page_, &QWebEnginePage::loadProgress, this, rendererOfPage);
  connect(page_, &QWebEnginePage::loadFinished, this, rendererOfPage);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this, &RendererMemoryWatch::stop);
  connect(page_, &QWebEnginePage::visibleChanged, this, &RendererMemoryWatch::pageShownOrHidden);
  static quint64 made = 0;
  order_ = ++made;
  everyWatch().append(this);
  watch(page_->renderProcessPid());
}

RendererMemoryWatch::~RendererMemoryWatch() {
  stop();
  everyWatch().removeOne(this);
}

qint64 RendererMemoryWatch::residentBytes(qint64 pid) {
  const int fd = openStatm(pid);
  const qint64 bytes = readResidentFrom(fd);
  if (fd >= 0) ::close(fd);
  return bytes;
}

void RendererMemoryWatch::watch(qint64 pid) {
  if (pid == pid_ && timer_.isActive()) return;
  stop();
  // A renderer running inside this process is never ended from here.
  if (pid <= 0 || pid == qint64(::getpid()) || endedRenderers().contains(pid)) return;
  statm_ = openStatm(pid);
  if (statm_ < 0) return;
  pid_ = pid;
  timer_.start();
  check();  // a renderer can be large already when it is handed over
}

int RendererMemoryWatch::longestIntervalMs() const { return page_->isVisible() ? kIntervalMs : kHiddenIntervalMs; }

void RendererMemoryWatch::pageShownOrHidden() {
  if (!timer_.isActive()) {
    timer_.setInterval(longestIntervalMs());
  } else if (page_->isVisible()) {
    check();  // shown: read at once, which also spaces the next read
  } else {
    timer_.setInterval(kHiddenIntervalMs);  // restarts the timer
  }
}

// Whether this watch reads a shared renderer rather than other: one whose page is
// shown before one whose page is not, or of two alike the one made first.
bool RendererMemoryWatch::readsBefore(const RendererMemoryWatch* other) const {
  if (longestIntervalMs() != other->longestIntervalMs()) return longestIntervalMs() < other->longestIntervalMs();
  return order_ < other->order_;
}

// Setting the interval restarts the timer; a watch whose spacing stays the same keeps its rhythm.
void RendererMemoryWatch::readAgainIn(int ms) {
  if (ms != timer_.interval()) timer_.setInterval(ms);  // restarts the timer
}

void RendererMemoryWatch::stop() {
  timer_.stop();
  if (statm_ >= 0) ::close(statm_);
  statm_ = -1;
  pid_ = 0;
}

qint64 RendererMemoryWatch::readResident() const { return readResidentFrom(statm_); }

void RendererMemoryWatch::check() {
  // A shared renderer is read by one watch, against the lowest limit of its pages.
  qint64 limit = limitBytes_;
  for (const RendererMemoryWatch* other : std::as_const(everyWatch())) {
    if (other == this || other->pid_ != pid_ || !other->isWatching()) continue;
    if (other->readsBefore(this)) {  // that watch reads; this one only wakes to take over should it stop
      readAgainIn(longestIntervalMs());
      return;
    }
    limit = std::min(limit, other->limitBytes_);
  }
  const qint64 resident = readResident();
  if (resident <= 0) {  // gone, or a zombie whose memory is freed: Qt WebEngine reports its end
    stop();
    return;
  }
  if (resident <= limit) {
    // While shown, the next read comes no later than the renderer could reach its limit
    // growing at kGrowthBytesPerMs, within [kMinIntervalMs, kIntervalMs].
    const qint64 headroomMs = (limit - resident) / kGrowthBytesPerMs;
    readAgainIn(page_->isVisible() ? int(std::clamp<qint64>(headroomMs, kMinIntervalMs, kIntervalMs))
                                   : kHiddenIntervalMs);
    return;
  }
  const qint64 pid = pid_;
  // The renderer is a child of this process (or of its zygote): its pid is not reused before it is reaped.
  ::kill(pid_t(pid), SIGKILL);
  endedRenderers().append(pid);
  if (endedRenderers().size() > 16) endedRenderers().removeFirst();
  // Its memory is freed only as it exits: no other watch may read it meanwhile and end it again.
  for (RendererMemoryWatch* watch : std::as_const(everyWatch())) {
    if (watch->pid_ == pid) watch->stop();
  }
  qCWarning(webLog, "a web page's renderer uses %lld MB, past the limit of %lld MB; it is ended", resident >> 20,
            limit >> 20);
  Q_EMIT rendererDropped(resident);
}
