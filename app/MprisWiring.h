#pragma once
// Puts the program on the session bus as an MPRIS2 player, wired to the main window.
#include <memory>

class MprisService;

// Call once the windows exist; the service must go before they do. With no session
// bus the service still exists, unregistered, and the program runs as before.
std::unique_ptr<MprisService> startMpris();
