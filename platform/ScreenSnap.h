#pragma once
// Snapping a top-level window to the edges of its monitor's work area (the screen
// without panels) while it is moved: an edge that comes nearer than the snap
// distance to the matching work-area edge is placed flush against it.
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QTimer;
class QWidget;

class ScreenSnap : public QObject {
  Q_OBJECT
 public:
  // The distance at which every window's frame snaps.
  static constexpr int kFrameDistance = 10;
  // How long a window must stay at a place before it snaps from there.
  static constexpr int kSettleMs = 80;

  // Watches `window`'s moves; `distance` is asked at each move.
  ScreenSnap(QWidget* window, std::function<int()> distance);

  // Where a window whose outer frame is `frame` goes; its own place when no edge
  // is nearer than `distance` pixels to the matching edge of `workArea`.
  static QPoint snapped(const QRect& frame, const QRect& workArea, int distance);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void snap();

  QWidget* window_;
  std::function<int()> distance_;
  QTimer* settle_;
};
