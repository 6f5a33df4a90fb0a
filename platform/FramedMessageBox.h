#pragma once
// A message box in the program's look. With a frame skin installed
// (Form::frameSkin()) it wears the skin's frame and title bar as every window of the
// program does: the window manager adds no frame, the caption stands in the skin's
// title bar, whose close button closes the box as its escape button does, a drag on
// the title bar moves it, and the skin's border goes round QMessageBox's own contents,
// laid out by Qt as ever inside the border. Without a frame skin it is a plain
// QMessageBox under the window manager's frame. Either way the application style and
// palette dress it, so a skin change reaches an open box. GUI thread only.
#include <QMessageBox>

class TitleBar;

class FramedMessageBox : public QMessageBox {
  Q_OBJECT
 public:
  // Where the box stands when it is shown.
  enum class Placement {
    ScreenMiddle,  // its outer middle on the middle of its screen, whatever its owner
    Dialog,        // where Qt places a dialog without an owner: in the middle of the work area
  };

  FramedMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons, QWidget* owner,
                   Placement placement);

  bool skinnedFrame() const { return titleBar_ != nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Placement placement_;
  TitleBar* titleBar_ = nullptr;
};
