#pragma once
// What the MPRIS service asks of the program: each command is the program's own
// (the tray menu's play and stop, the pause button, "Показати", closing the main
// window, a tray-style volume level). A command that fails throws KveloraError.
// Everything here runs on the GUI thread.
#include <functional>

class MediaPlayer;

struct MprisHost {
  MediaPlayer* player = nullptr;              // read for the locator, the status and the volume
  std::function<void()> play;                 // the tray's "Грати"
  std::function<void()> pause;                // the pause button
  std::function<void()> stop;                 // the tray's "Стоп": the locator stays
  std::function<void(int volume)> setVolume;  // 0..100, as the tray's volume items: the player only
  std::function<void()> raise;                // the tray's "Показати"
  std::function<void()> quit;                 // closes the main window: the full shutdown
};
