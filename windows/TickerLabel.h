#pragma once
// The status ticker's label. It moves one pixel sixty times a second, and every move
// repaints it; the text is laid out and drawn once into a picture, and each repaint
// only copies that picture, so a step costs no text shaping.
#include <QLabel>
#include <QPixmap>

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
