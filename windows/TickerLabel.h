#pragma once
// The status ticker: its label and the strip row that shows it. The label keeps the
// ticker's text and place (it moves one pixel a tick); its text is laid out and drawn
// once into a picture. On screen the label lies under TickerRow, an opaque row the
// width of the status strip that keeps a picture of what lies beneath it, so a step
// repaints the text's span from two pictures and nothing under the row: no group box,
// no backdrop. GUI thread only.
#include <QLabel>
#include <QPixmap>

class TickerRow;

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
  explicit TickerLabel(QWidget* strip);
  // The text as a label draws it, made anew when the text, size or look changed.
  const QPixmap& picture();
  // Shows a new text, sized to it (a blank status: 3 pixels, hidden).
  void showText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPixmap picture_;
  QString pictureText_;  // the text the picture shows
  TickerRow* row_;
};
