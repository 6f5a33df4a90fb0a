#pragma once
// The status ticker's label. It moves one pixel sixty times a second, and every move
// repaints it; the text is laid out and drawn once into a picture, and each repaint
// only copies that picture, so a step costs no text shaping.
#include <QLabel>
#include <QPixmap>

namespace ticker {
// The ticker's rule: a tick moves the label one pixel to the left, and the tick that
// would leave it wholly out on the left (its right edge before x 0) takes it to
// `wrapTo` instead, the window's outer width. Where a label `width` wide, standing at
// `left`, stands after `ticks` ticks.
int leftAfter(int left, int width, int wrapTo, qint64 ticks);
}  // namespace ticker

class TickerLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPixmap picture_;
  QString pictureText_;  // the text the picture shows
};
