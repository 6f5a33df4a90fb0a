#pragma once
// libVLC's start, begun on a thread of its own the moment the program starts, before the
// application object and the windows exist. Loading libVLC's module bank and making a
// media player with its audio output (a connection to the sound server) take some 15 ms;
// begun here, they run beside the windows' construction instead of before the start-up
// channel's request, and the main window's player engine takes what is ready.
//
// Threading: begin() once, on the main thread, before any player exists. take() from any
// thread (a player engine's, in VlcEngine::initialise); it waits for the start to end.
// Only the first taker whose arguments match gets the instance; anyone else, and every
// engine when nothing was begun (tests, other benches), starts libVLC itself as before.
#include <QStringList>

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace vlcstart {

struct Started {
  libvlc_instance_t* instance = nullptr;    // nullptr: nothing begun with these arguments, or libVLC failed
  libvlc_media_player_t* player = nullptr;  // a player that has never played, its audio output made
};

// The arguments are libvlc_new's (PlayerOptions::libvlcArguments()).
void begin(const QStringList& arguments);

// What begin() made with exactly these arguments, handed over once; the caller owns it.
Started take(const QStringList& arguments);

// Sets the program's name and user agent on an instance before any player or request
// uses them (the sound server shows the name); shared with the engine's own start.
void nameInstance(libvlc_instance_t* instance);

}  // namespace vlcstart
