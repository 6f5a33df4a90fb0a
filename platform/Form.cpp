#include "platform/Form.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/Error.h"
#include "platform/ScreenSnap.h"

Form::Form(const Design& design) : QWidget(nullptr), layout_(new QVBoxLayout(this)), client_(new QWidget(this)) {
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
  move(design.position);
  new ScreenSnap(this, [this] { return snapDistance(); });  // owned by the window
}

int Form::snapDistance() const { return ScreenSnap::kFrameDistance; }

void Form::setMenuBar(QMenuBar* bar) { layout_->setMenuBar(bar); }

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

int Form::ClientWidth() const { return client_->width(); }

int Form::Width() const { return frameGeometry().width(); }

void Form::closeEvent(QCloseEvent* event) {
  if (runHandler([this] { FormClose(); })) {
    event->accept();  // hides the window; it is not deleted
  } else {
    event->ignore();
  }
}
