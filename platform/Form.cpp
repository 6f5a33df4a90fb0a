#include "platform/Form.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QTimer>
#include <QWindow>

#include "platform/Error.h"
#include "platform/ScreenSnap.h"

Form::Form(const Design& design) : QWidget(nullptr), layout_(new QVBoxLayout(this)), client_(new QWidget(this)), designPosition_(design.position) {
  Qt::WindowFlags flags = (design.frame == Frame::Dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (design.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(design.caption);
  setObjectName(metaObject()->className());

  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->setSizeConstraint(QLayout::SetFixedSize);
  layout_->addWidget(client_);
  client_->setObjectName("client");
  client_->setFixedSize(design.clientSize);
  if (design.colour.isValid()) {
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, design.colour);
    client_->setPalette(palette);
    client_->setAutoFillBackground(true);
  }
  layout_->activate();  // fixes the window's size now, before it is first shown
  move(design.position);  // the client's corner until the frame is known (placeFrame)
  new ScreenSnap(this, [this] { return snapDistance(); });  // owned by the window
}

int Form::snapDistance() const { return ScreenSnap::kFrameDistance; }

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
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

void Form::setMenuBar(QMenuBar* bar) {
  layout_->setMenuBar(bar);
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
