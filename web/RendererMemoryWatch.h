#pragma once
// Keeps a web page's renderer process within a memory limit. While the page has a
// renderer, it reads that renderer's resident size from /proc; past the limit it ends
// the renderer, so the page is dropped and shows the placeholder until it loads again
// in a fresh renderer. The JavaScript heap has its own, lower bound (a Chromium
// switch); this catches what grows outside it: typed arrays, images, canvases, the DOM.
// Each read is a wakeup of the GUI thread, and wakeups are what an idle program pays
// for, so the reads are spaced by how far the renderer is below its limit: every
// headroom / kGrowthBytesPerMs, at least kMinIntervalMs and at most kIntervalMs apart
// while the page is shown (an idle renderer far below its limit: every kIntervalMs).
// A page growing no faster than kGrowthBytesPerMs is read again before it can reach
// its limit; any faster one is ended at most kIntervalMs after passing it, plus the
// time its memory takes to be freed. While the page is not shown, when Chromium slows
// its timers too, it is read every kHiddenIntervalMs. With no renderer (no page yet,
// or the renderer ended) the watch sleeps. Of the watches on one shared renderer, one
// whose page is shown reads it (of two alike, the one made first); the others wake only
// at their longest interval, to take over should it stop.
// GUI thread only; one pread of an open /proc file per check, no disk.
#include <QObject>
#include <QTimer>

class QWebEnginePage;

class RendererMemoryWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kDefaultLimitBytes = 384ll * 1024 * 1024;
  static constexpr int kIntervalMs = 250;        // the longest time between reads while shown
  static constexpr int kMinIntervalMs = 50;      // the shortest, at or near the limit
  static constexpr int kHiddenIntervalMs = 500;  // within the half second a page may stay past its limit
  // 1 GB/s, faster than pages that fill typed arrays or canvases at 16 MB every 25 ms.
  static constexpr qint64 kGrowthBytesPerMs = 1024 * 1024;

  RendererMemoryWatch(QWebEnginePage* page, QObject* parent, qint64 limitBytes = kDefaultLimitBytes);
  ~RendererMemoryWatch() override;

  // The resident size of a process in bytes, or -1 when it cannot be read.
  static qint64 residentBytes(qint64 pid);
  // A renderer shared by several pages is held to the lowest of their limits.
  void setLimit(qint64 bytes) { limitBytes_ = bytes; }
  qint64 limit() const { return limitBytes_; }
  // True while a renderer is being watched.
  bool isWatching() const { return timer_.isActive(); }
  int intervalMs() const { return timer_.interval(); }
  // The longest time between reads: kIntervalMs while the page is shown, else kHiddenIntervalMs.
  int longestIntervalMs() const;

 Q_SIGNALS:
  // Emitted once the renderer has been sent its end, with the size that passed the limit.
  void rendererDropped(qint64 residentBytes);

 private:
  void watch(qint64 pid);
  void pageShownOrHidden();
  bool readsBefore(const RendererMemoryWatch* other) const;
  void readAgainIn(int ms);
  void stop();
  void check();
  qint64 readResident() const;

  QWebEnginePage* page_;
  qint64 limitBytes_;
  qint64 pid_ = 0;
  quint64 order_ = 0;  // in the order watches were made
  int statm_ = -1;     // /proc/<pid>/statm of the watched renderer, kept open between checks
  QTimer timer_;
};
