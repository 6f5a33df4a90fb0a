#include "platform/FramedMessageBox.h"

#include <QPainter>
#include <QScreen>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/TitleBar.h"

namespace {

// A message box's frame: the caption centred, no program icon, no snapping.
constexpr FrameRules kBoxFrame{.showAppIcon = false, .screenSnap = false};

Qt::WindowFlags boxFlags() {
  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
  if (Form::frameSkin()) flags |= Qt::FramelessWindowHint;
  return flags;
}

}  // namespace

FramedMessageBox::FramedMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
                                   QWidget* owner, Placement placement)
    : QMessageBox(icon, caption, text, buttons, owner, boxFlags()), placement_(placement) {
  if (!Form::frameSkin()) return;
  // Qt lays the contents out inside the widget's contents margins, and sizes the box
  // to them with these margins added: the frame goes round them.
  setContentsMargins(Form::kBorder, Form::kTitleHeight, Form::kBorder, Form::kBorder);
  titleBar_ = new TitleBar(this, kBoxFrame);
  // The caption in the font the windows' title bars take from their windows.
  titleBar_->setFont(fonts::msSansSerif8());
}

void FramedMessageBox::showEvent(QShowEvent* event) {
  // QMessageBox gives the box its final size here, and QDialog places it.
  QMessageBox::showEvent(event);
  QScreen* shown = screen();
  if (!shown) return;
  QRect area;
  if (placement_ == Placement::ScreenMiddle) {
    area = shown->geometry();
  } else if (titleBar_) {
    // QDialog aims at the middle of the work area, off by its guess at a window
    // manager's frame, which a skinned box does not have: the box goes to the middle.
    area = shown->availableGeometry();
  } else {
    return;
  }
  // The frame's corner goes where the frame, as far as it is known yet, centres.
  const QSize frame = frameGeometry().size();
  move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void FramedMessageBox::paintEvent(QPaintEvent* event) {
  if (!titleBar_) return QMessageBox::paintEvent(event);
  QPainter painter(this);
  // Only the border round the contents: within it the box keeps its own background.
  painter.setClipRegion(QRegion(rect()).subtracted(QRegion(contentsRect())));
  Form::paintBorder(this, &painter);
}

void FramedMessageBox::resizeEvent(QResizeEvent* event) {
  QMessageBox::resizeEvent(event);
  if (titleBar_) titleBar_->setGeometry(0, 0, width(), Form::kTitleHeight);
}
