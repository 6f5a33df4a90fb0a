#include "platform/TitleBar.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Form.h"

namespace {

// A rectangle's outline, two pixels wide, standing above every window and taking no input.
class MoveOutline : public QWidget {
 public:
  MoveOutline()
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("moveOutline"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    setPalette(colours);
  }
  void place(const QRect& frame) {
    setGeometry(frame);
    setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
  }

 private:
  static constexpr int kWidth = 2;
};

}  // namespace

TitleBar::TitleBar(Form* form) : QWidget(form), form_(form) {
  setObjectName(QStringLiteral("titleBar"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The caption, the icon and the active look follow the window.
  form->installEventFilter(this);
}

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
  option->text = form_->windowTitle();
  const FrameRules& rules = form_->frameRules();
  option->captionAlignment = rules.captionAlignment;
  option->titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (form_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
    option->titleBarFlags |= Qt::WindowMinimizeButtonHint;
  if (rules.showAppIcon) {
    option->titleBarFlags |= Qt::WindowSystemMenuHint;
    option->icon = form_->windowIcon();
  }
  option->titleBarState = form_->windowState();
  option->subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton;
  if (option->titleBarFlags & Qt::WindowMinimizeButtonHint) option->subControls |= QStyle::SC_TitleBarMinButton;
  if (rules.showAppIcon) option->subControls |= QStyle::SC_TitleBarSysMenu;
  option->activeSubControls = pressedButton_ != QStyle::SC_None ? pressedButton_ : hoveredButton_;
  if (pressedButton_ != QStyle::SC_None) option->state |= QStyle::State_Sunken;
  if (hoveredButton_ != QStyle::SC_None) option->state |= QStyle::State_MouseOver;
  if (form_->isActiveWindow()) option->state |= QStyle::State_Active;
  option->palette.setCurrentColorGroup(form_->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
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
  pressedButton_ = buttonAt(event->position().toPoint());
  if (pressedButton_ != QStyle::SC_None) {
    update();
    return;
  }
  moving_ = true;
  grabOffset_ = event->globalPosition().toPoint() - form_->frameGeometry().topLeft();
  if (form_->frameRules().outlineMove) {
    if (!outline_) outline_ = new MoveOutline;
    static_cast<MoveOutline*>(outline_)->place(form_->frameGeometry());
    outline_->show();
  }
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (moving_) {
    const QPoint corner = event->globalPosition().toPoint() - grabOffset_;
    if (outline_ && outline_->isVisible()) {
      static_cast<MoveOutline*>(outline_)->place(QRect(corner, form_->frameGeometry().size()));
    } else {
      form_->move(corner);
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
  if (moving_) return finishMove(event->globalPosition().toPoint());
  const QStyle::SubControl pressed = pressedButton_;
  pressedButton_ = QStyle::SC_None;
  update();
  if (pressed == QStyle::SC_None || buttonAt(event->position().toPoint()) != pressed) return;
  if (pressed == QStyle::SC_TitleBarCloseButton) {
    form_->close();
  } else {
    form_->showMinimized();
  }
}

void TitleBar::finishMove(QPoint globalPlace) {
  moving_ = false;
  if (outline_ && outline_->isVisible()) {
    outline_->hide();
    form_->move(globalPlace - grabOffset_);
  }
}

void TitleBar::leaveEvent(QEvent* event) {
  hoveredButton_ = QStyle::SC_None;
  update();
  QWidget::leaveEvent(event);
}
