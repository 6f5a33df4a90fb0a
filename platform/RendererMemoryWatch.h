#pragma once
// Keeps a web page's renderer process within a memory limit. Every few seconds it
// reads the resident size of the page's renderer from /proc; past the limit it ends
// that renderer, so the page is dropped and shows the placeholder until the next load, which
// starts a fresh renderer. The JavaScript heap has its own, lower bound (a Chromium
// switch); this catches what grows outside it: images, canvases, the DOM.
// GUI thread only; reading /proc touches no disk.
#include <QObject>
#include <QTimer>

class QWebEnginePage;

class RendererMemoryWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kDefaultLimitBytes = 384ll * 1024 * 1024;
  static constexpr int kIntervalMs = 2000;

  RendererMemoryWatch(QWebEnginePage* page, QObject* parent, qint64 limitBytes = kDefaultLimitBytes);

  // The resident size of a process in bytes, or -1 when it cannot be read.
  static qint64 residentBytes(qint64 pid);
  void setLimit(qint64 bytes) { limitBytes_ = bytes; }

 Q_SIGNALS:
  void rendererDropped(qint64 residentBytes);

 private:
  void check();

  QWebEnginePage* page_;
  qint64 limitBytes_;
  QTimer timer_;
};
