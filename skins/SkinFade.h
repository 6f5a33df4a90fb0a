#pragma once
// The fade from a window's old look to its new one: a picture of the old look laid
// over the window, growing transparent until only the new look shows, then gone.
// It takes no input, and what runs under it (the video, the ticker) keeps painting
// through it. GUI thread only.
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

class SkinFade : public QWidget {
  Q_OBJECT
 public:
  // What the window shows on the screen now, fade included; its own rendering when
  // the screen cannot be read.
  static QPixmap onScreen(QWidget* window);
  // Lays `oldLook` over `window` and fades it out over `ms`; a fade already running
  // on the window ends at once (its picture is part of `oldLook`).
  static void start(QWidget* window, const QPixmap& oldLook, int ms);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SkinFade(QWidget* window, const QPixmap& oldLook, int ms);

  QPixmap oldLook_;
  qreal opacity_ = 1.0;
  QVariantAnimation* animation_;
};
