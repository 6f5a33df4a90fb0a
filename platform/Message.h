#pragma once
// The program's plain information message: a modal box captioned with the
// application title, no icon, one "OK" button, in the middle of the screen. It is
// a QMessageBox in the skin's frame and title bar (platform/FramedMessageBox.h).
// GUI thread only; returns when the user closes the box.
#include <QString>

class QWidget;

namespace message {

// Shows the text and waits for "OK". The owner keeps the box above its window.
void show(QWidget* owner, const QString& text);

}  // namespace message
