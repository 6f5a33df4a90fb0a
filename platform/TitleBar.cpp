/*
 * Paints the title bar through the application style, with a TitleBarOption built from the
 * window's current caption, icon, flags and state. It tracks a pressed and a hovered button, and a
 * press on a button acts only if it is released over that same button. A press anywhere else
 * starts a move: the window either follows the mouse at once, or a separate outline follows it and
 * the window jumps to the outline when the drag ends. The window's Hide event resets all of this
 * state, so no drag or button look outlives a hidden window.
 */
#include "platform/TitleBar.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A rectangle's outline, two pixels wide, standing above every window and taking no input.
class MoveOutline : public QWidget {
 public:
  // As a parentless tool-tip window it stands above the program's windows, takes no focus and lets
  // mouse input fall through to whatever lies beneath.
  MoveOutline()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("moveOutline"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // The auto-filled background takes the Window colour, so putting the highlight colour there
    // paints the outline in the highlight.
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    setPalette(colours);
  }
  void place(const QRect& frame) {
    setGeometry(frame);
    // The mask keeps only a ring kWidth pixels wide: a 100×50 frame keeps everything outside its
    // inner 96×46 rectangle.
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
  }

 private:
  static constexpr int kWidth = 2;
};

}  // namespace

TitleBar::TitleBar(QWidget* window, const FrameRules& rules) : QWidget(window), window_(window), rules_(rules) {
  setObjectName(QStringLiteral("titleBar"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The caption, the icon and the active look follow the window.
  window->installEventFilter(this);
}

// The outline is a window with no parent, so nothing else deletes it.
TitleBar::~TitleBar() { delete outline_; }

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ActivationChange: update(); break;
    // A hidden window gets no leave event: a button pressed or hovered as it went
    // would keep that look when the window is shown again.
    case QEvent::Hide:
      pressedButton_ = hoveredButton_ = QStyle::SC_None;
      // A drag still running as the window hides is ended at the cursor, which also hides the
      // outline.
      if (moving_) finishMove(QCursor::pos());
      update();
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void TitleBar::initStyleOption(TitleBarOption* option) const {
  option->initFrom(this);
  // Hover is the buttons' own, not the bar's: the bar may still count as under the
  // mouse after its window was hidden.
  option->state &= ~QStyle::State_MouseOver;
  option->rect = rect();
  option->text = window_->windowTitle();
  option->captionAlignment = rules_.captionAlignment;
  // The close button is always offered; minimise is added below only where the window's own flags
  // ask for it.
  option->titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (window_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
    option->titleBarFlags |= Qt::WindowMinimizeButtonHint;
  if (rules_.showAppIcon) {
    option->titleBarFlags |= Qt::WindowSystemMenuHint;
    option->icon = window_->windowIcon();
  }
  option->titleBarState = window_->windowState();
  option->subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton;
  if (option->titleBarFlags & Qt::WindowMinimizeButtonHint) option->subControls |= QStyle::SC_TitleBarMinButton;
  if (rules_.showAppIcon) option->subControls |= QStyle::SC_TitleBarSysMenu;
  // A pressed button wins over a hovered one, so the sunken look stays on the button that was
  // pressed.
  option->activeSubControls = pressedButton_ != QStyle::SC_None ? pressedButton_ : hoveredButton_;
  if (pressedButton_ != QStyle::SC_None) option->state |= QStyle::State_Sunken;
  if (hoveredButton_ != QStyle::SC_None) option->state |= QStyle::State_MouseOver;
  if (window_->isActiveWindow()) option->state |= QStyle::State_Active;
  // The colours follow the window's active state, not the bar's.
  option->palette.setCurrentColorGroup(window_->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TitleBarOption option;
  initStyleOption(&option);
  style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
}

QStyle::SubControl TitleBar::buttonAt(QPoint place) const {
  TitleBarOption option;
  initStyleOption(&option);
  // Only close and minimise are hit-tested; a press on the caption or the icon counts as the start
  // of a drag.
  for (const QStyle::SubControl button : {QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarMinButton}) {
    if ((option.subControls & button) &&
        style()->subControlRect(QStyle::CC_TitleBar, &option, button, this).contains(place)) {
      return button;
    }
  }
  return QStyle::SC_None;
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A press on a button starts no move; the button acts on release.
  pressedButton_ = buttonAt(event->position().toPoint());
  if (pressedButton_ != QStyle::SC_None) {
    update();
    return;
  }
  moving_ = true;
  // The grip's place in the frame, from the press itself: where Qt last heard the
  // window stood may lag behind where the window manager put it, and a drag measured
  // from there would jump.
  grabOffset_ =
      mapTo(window_, event->position().toPoint()) + window_->geometry().topLeft() - window_->frameGeometry().topLeft();
  if (rules_.outlineMove) {
    // The outline is made on the first outline move and reused on later ones.
    if (!outline_) outline_ = new MoveOutline;
    static_cast<MoveOutline*>(outline_)->place(window_->frameGeometry());
    outline_->show();
  }
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (moving_) {
    const QPoint corner = event->globalPosition().toPoint() - grabOffset_;
    // During an outline move only the outline follows the mouse; otherwise the window itself is
    // moved at each mouse event.
    if (outline_ && outline_->isVisible()) {
      static_cast<MoveOutline*>(outline_)->place(QRect(corner, window_->frameGeometry().size()));
    } else {
      window_->move(corner);
    }
    return;
  }
  const QStyle::SubControl hovered = buttonAt(event->position().toPoint());
  if (hovered != hoveredButton_) {
    hoveredButton_ = hovered;
    update();
  }
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // Ends the drag where the button was released.
  if (moving_) return finishMove(event->globalPosition().toPoint());
  const QStyle::SubControl pressed = pressedButton_;
  pressedButton_ = QStyle::SC_None;
  update();
  // A release away from the pressed button cancels it.
  if (pressed == QStyle::SC_None || buttonAt(event->position().toPoint()) != pressed) return;
  if (pressed == QStyle::SC_TitleBarCloseButton) {
    window_->close();
  } else {
    // Minimise is the only other button buttonAt can return.
    window_->showMinimized();
  }
}

void TitleBar::finishMove(QPoint globalPlace) {
  moving_ = false;
  // A live move has already put the window in place, so only an outline move needs the final jump.
  if (outline_ && outline_->isVisible()) {
    outline_->hide();
    window_->move(globalPlace - grabOffset_);
  }
}

void TitleBar::leaveEvent(QEvent* event) {
  // Leaving the bar clears any button's hover look.
  hoveredButton_ = QStyle::SC_None;
  update();
  QWidget::leaveEvent(event);
}
