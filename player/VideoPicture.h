#pragma once
// The latest video frame and how it is drawn: the whole picture (libVLC delivers it
// already fitted to the area), at the stream's display aspect, centred on black,
// scaled down to fit the area but never enlarged past the stream's own size.
// A paint draws only what it is asked to expose: a new frame in the same place
// needs its own rectangle drawn again and nothing around it. GUI thread only.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

class QPainter;

class VideoPicture {
 public:
  void setFrame(const QImage& frame) { frame_ = frame; }
  // The size the stream declares, and its sample aspect ratio; an empty size means
  // the whole frame is visible.
  void setFormat(QSize visible, int sarNum, int sarDen);
  void clear() { frame_ = QImage(); }
  bool isEmpty() const { return frame_.isNull(); }
  const QImage& frame() const { return frame_; }

  QSize displaySize() const;  // visible size corrected for the sample aspect
  // Where the current frame goes in `area` (empty while there is none).
  QRect placed(const QRect& area) const { return placement(displaySize(), area); }
  // Draws the part `exposed` of `area`: black around the picture, the picture itself
  // a plain copy when the frame has the size it is shown at.
  void paint(QPainter& painter, const QRect& area, const QRegion& exposed) const;
  void paint(QPainter& painter, const QRect& area) const { paint(painter, area, QRegion(area)); }

  // Where a picture of `picture` size goes in `area`: kept in aspect, shrunk to fit,
  // never enlarged, centred.
  static QRect placement(QSize picture, const QRect& area);

 private:
  QImage frame_;
  QSize visible_;
  int sarNum_ = 1;
  int sarDen_ = 1;
};
