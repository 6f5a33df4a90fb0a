#include "platform/Message.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

// A message box that stands in the middle of its screen rather than over its
// owner. Its size is final only once it is shown, so it is placed then, before
// the window appears.
class CentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // The frame's corner goes where the frame, as far as it is known yet, centres.
    const QSize frame = frameGeometry().size();
    if (QScreen* shown = screen()) move(shown->geometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
};

}  // namespace

namespace message {

void show(QWidget* owner, const QString& text) {
  CentredMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::NoButton, owner);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace message
