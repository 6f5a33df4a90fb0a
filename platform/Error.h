#pragma once
// The one error type of the program: a component that fails throws it with its text.
// Handlers never catch it; runHandler() below shows it in the error box.
#include <QString>

#include <functional>
#include <stdexcept>

class KveloraError : public std::runtime_error {
 public:
  explicit KveloraError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

namespace errorbox {

// The text the box shows: the error's text, with a full stop added when its last
// character's code is above that of the full stop.
QString messageFor(const QString& text);

// Shows the modal error box: caption "Kvelora", stop icon, one OK button, in the
// skin's frame and title bar (platform/FramedMessageBox.h).
void show(const QString& text);

// Tests replace the box with an observer; an empty function restores the real box.
void setPresenterForTesting(std::function<void(const QString& message)> presenter);

}  // namespace errorbox

// Runs one event handler. An error that reaches its top ends it and goes to the
// error box; the event loop then carries on. Returns false when the handler failed.
bool runHandler(const std::function<void()>& handler);
