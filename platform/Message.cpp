/*
 * Builds the plain information box on the stack and runs it modally, so the call returns only once
 * the user closes it.
 */
#include "platform/Message.h"

#include <QApplication>
#include <QPushButton>

#include "platform/FramedMessageBox.h"

namespace message {

void show(QWidget* owner, const QString& text) {
  FramedMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::NoButton, owner,
                       FramedMessageBox::Placement::ScreenMiddle);
  // The box is made with NoButton, so this accept-role button is its only one, and pressing it
  // ends exec().
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace message
