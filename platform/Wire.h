#pragma once
// The one place that wires events to handlers: the handler runs through runHandler,
// so an error ends it at its step, goes to the error box, and never crosses Qt's
// event loop. The signal's arguments are not passed on.
#include <QObject>

#include "platform/Error.h"

template <typename Sender, typename Signal, typename Window>
void wire(Sender* sender, Signal signal, Window* window, void (Window::*handler)()) {
  QObject::connect(sender, signal, window,
                   [window, handler] { runHandler([window, handler] { (window->*handler)(); }); });
}
