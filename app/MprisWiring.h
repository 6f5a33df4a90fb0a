#pragma once
// Puts the program on the session bus as an MPRIS2 player, wired to the main window.
#include <QDBusConnection>

#include <memory>

class MprisService;

// Call once the windows exist; the service must go before they do. With no session
// bus the service still exists, unregistered, and the program runs as before.
// Logs the time it adds to start-up, the connection to the session bus included.
std::unique_ptr<MprisService> startMpris();
// The same on a given bus, unlogged; tests pass a connection to a bus of their own.
std::unique_ptr<MprisService> startMprisOn(const QDBusConnection& bus);
