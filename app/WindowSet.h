#pragma once
// The owner of the five windows: creates Form1..Form5 in that order (Form1 runs
// FormCreate as it is built, the others start hidden) and destroys them in reverse.
// Destroying runs no close handler of any window; before it begins, the tray icon
// and the main window's menus and shortcuts stop taking input. GUI thread.
class WindowSet {
 public:
  WindowSet();
  ~WindowSet();
  WindowSet(const WindowSet&) = delete;
  WindowSet& operator=(const WindowSet&) = delete;
};
