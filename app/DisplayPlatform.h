#pragma once
// Which of Qt's platforms the program runs on. The program places its own windows,
// snaps them to the screen's edges, moves them by an outline and docks in an XEmbed
// tray: all of it X11. On a Wayland session a program can do none of that, so where
// the session also offers X11 (XWayland sets DISPLAY) and the user has not chosen a
// platform, the program runs on X11. A user's own QT_QPA_PLATFORM always wins.
// Called once, before the application object is made.
#include <QByteArray>

// The platform to ask Qt for, or empty to leave Qt's own choice; from the session's
// QT_QPA_PLATFORM, WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY.
QByteArray platformFor(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay, const QByteArray& sessionType,
                       const QByteArray& x11Display);

// Applies platformFor() to this process's environment.
void chooseDisplayPlatform();
