#pragma once
// The title bar a skinned top-level widget draws itself (a window of the program, or
// a message box): the caption, the program icon where the window's frame rules show
// it, and the window's title-bar buttons (close, and minimise where the window has
// it). The application style paints it as a title bar (QStyle::CC_TitleBar), so each
// skin gives it its own look; the style learns from the option it is handed
// (TitleBarOption) all it needs of the window.
//
// Dragging it moves the window; where the rules ask for an outline move, an outline
// follows the mouse and the window jumps there when the button is released.
#include <QPoint>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include "platform/FrameRules.h"

// A title bar's style option with the window's caption alignment; a style reads it
// with qstyleoption_cast<const TitleBarOption*>.
class TitleBarOption : public QStyleOptionTitleBar {
 public:
  enum StyleOptionVersion { Version = QStyleOptionTitleBar::Version + 1 };

  TitleBarOption() : QStyleOptionTitleBar(Version) {}

  Qt::Alignment captionAlignment = Qt::AlignHCenter;
};

class TitleBar : public QWidget {
  Q_OBJECT
 public:
  // A child of `window`, following its caption, icon, flags and state; the window
  // places it along its top edge.
  TitleBar(QWidget* window, const FrameRules& rules);
  ~TitleBar() override;

  void initStyleOption(TitleBarOption* option) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStyle::SubControl buttonAt(QPoint place) const;
  void finishMove(QPoint globalPlace);

  QWidget* window_;
  FrameRules rules_;
  QStyle::SubControl pressedButton_ = QStyle::SC_None;
  QStyle::SubControl hoveredButton_ = QStyle::SC_None;
  bool moving_ = false;
  QPoint grabOffset_;           // the mouse's place in the window when the drag began
  QWidget* outline_ = nullptr;  // shown while an outline move runs
};
