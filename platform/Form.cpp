#include "platform/Form.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/Accessibility.h"
#include "platform/Error.h"
#include "platform/ScreenSnap.h"
#include "platform/TitleBar.h"

namespace {
FrameSkin*& installedSkin() {
  static FrameSkin* skin = nullptr;
  return skin;
}
}  // namespace

void Form::setFrameSkin(FrameSkin* skin) { installedSkin() = skin; }
FrameSkin* Form::frameSkin() { return installedSkin(); }

Form::Form(const Design& design)
    : QWidget(nullptr),
      layout_(new QVBoxLayout(this)),
      client_(new QWidget(this)),
      designPosition_(design.position),
      designColour_(design.colour),
      frameRules_(design.frameRules) {
  Qt::WindowFlags flags = (design.frame == Frame::Dialog ? Qt::Dialog : Qt::Window) | Qt::WindowCloseButtonHint;
  if (design.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  // A skinned window draws its own frame: the window manager is told to add none,
  // and still lists, minimises, stacks and closes it as a normal window.
  flags |= frameSkin() ? Qt::FramelessWindowHint : Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  setWindowFlags(flags);
  setWindowTitle(design.caption);
  setObjectName(QLatin1String(metaObject()->className()));

  layout_->setSpacing(0);
  layout_->setSizeConstraint(QLayout::SetFixedSize);
  layout_->addWidget(client_);
  client_->setObjectName(QStringLiteral("client"));
  client_->setFixedSize(design.clientSize);
  client_->setAutoFillBackground(design.colour.isValid() || frameSkin());
  if (frameSkin()) {
    titleBar_ = new TitleBar(this, frameRules_);
    layout_->setContentsMargins(kBorder, kTitleHeight, kBorder, kBorder);
  } else {
    layout_->setContentsMargins(0, 0, 0, 0);
    if (design.colour.isValid()) {
      QPalette palette = client_->palette();
      palette.setColor(QPalette::Window, design.colour);
      client_->setPalette(palette);
    }
  }
  layout_->activate();    // fixes the window's size now, before it is first shown
  move(design.position);  // without our own frame: the client's corner until the frame is known (placeFrame)
  placed_ = frameSkin() != nullptr;
  new ScreenSnap(this, [this] { return snapDistance(); });  // owned by the window
}

int Form::snapDistance() const { return frameRules().screenSnap ? ScreenSnap::kFrameDistance : 0; }

bool Form::event(QEvent* event) {
  // Every window is dressed before it is first shown; later skins reach it through the engine.
  if (event->type() == QEvent::Polish && frameSkin()) frameSkin()->dress(this);
  return QWidget::event(event);
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  accessibility::nameFromToolTips(this);
  if (!placed_) placeFrame(0);
}

// The window manager tells the frame's size only once the window is mapped; then
// the window is moved so that its outer corner, frame included, is at the design
// position. Without a frame (no window manager) the client is already there.
void Form::placeFrame(int attempt) {
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (frame.isNull() && attempt < 150) {
    QTimer::singleShot(20, this, [this, attempt] { placeFrame(attempt + 1); });
    return;
  }
  placed_ = true;
  // Placed by its client area: Qt's idea of the frame's place may still be the
  // one from before framing.
  if (!frame.isNull()) setGeometry(QRect(designPosition_ + QPoint(frame.left(), frame.top()), size()));
}

void Form::paintBorder(QWidget* window, QPainter* painter) {
  QStyleOptionFrame option;
  option.initFrom(window);
  option.lineWidth = kBorder;
  if (window->isActiveWindow()) option.state |= QStyle::State_Active;
  window->style()->drawPrimitive(QStyle::PE_FrameWindow, &option, painter, window);
}

void Form::paintEvent(QPaintEvent* event) {
  if (!titleBar_) return QWidget::paintEvent(event);
  QPainter painter(this);
  paintBorder(this, &painter);
}

void Form::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (titleBar_) titleBar_->setGeometry(0, 0, width(), kTitleHeight);
}

void Form::setMenuBar(QMenuBar* bar) {
  layout_->insertWidget(0, bar);  // between the title bar and the client area
  layout_->activate();
}

void Form::Show() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Form::setClientWidth(int width) {
  client_->setFixedWidth(width);
  adjustSize();
}

int Form::Width() const { return frameGeometry().width(); }

void Form::closeEvent(QCloseEvent* event) {
  if (runHandler([this] { FormClose(); })) {
    event->accept();  // hides the window; it is not deleted
  } else {
    event->ignore();
  }
}
