#pragma once
// A frameless window over the whole screen that shows the player's picture until
// the user presses Esc.
#include <QWidget>

class VideoPicture;

class FullScreenVideo : public QWidget {
  Q_OBJECT
 public:
  explicit FullScreenVideo(const VideoPicture& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const VideoPicture& picture_;
};
