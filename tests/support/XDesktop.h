#pragma once
// What the X desktop shows, read with the standard X tools (xprop, xwininfo,
// xdotool) for end-to-end tests under Xvfb, a window manager and a tray host.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

namespace xdesktop {

using Window = unsigned long;

// Runs an X tool and returns what it printed; empty when it failed or hung.
QString run(const QString& program, const QStringList& arguments);

// Runs xdotool; returns what it printed, trimmed.
QString xdotool(const QStringList& arguments);
// The first mapped window of the process whose title matches the pattern, waiting up
// to `ms`; its id as xdotool prints it, or empty. The title is matched here, as
// xdotool's own matching does not know UTF-8.
QString waitForWindow(qint64 pid, const QString& titlePattern, int ms);
// The frame the window manager put around the window (_NET_FRAME_EXTENTS).
QMargins frameExtents(Window window);

// The mapped windows of a process, as xdotool finds them.
QList<Window> visibleWindowsOf(qint64 pid);
// The window's rectangle on the screen, without the frame the window manager adds.
QRect geometry(Window window);
bool viewable(Window window);
// "Normal", "Iconic", or "withdrawn" when the window manager does not hold the window.
QString wmState(Window window);
// Whether the window manager lists the window as one of the desktop's tasks.
bool onTaskbar(Window window);
Window activeWindow();

// Where the tray host shows the icon of the program with this WM_CLASS; null when
// no such icon is docked.
QRect trayIcon(const QString& windowClass);
// The process id of the running tray host, 0 when there is none.
qint64 trayHostPid();
// Ends the running tray host; true once it is gone.
bool stopTrayHost();
// Starts a tray host (trayer, as the test display has it) that outlives the test.
bool startTrayHost();

// Activates the window and types the keys (xdotool's names, "alt+F4").
void pressKeys(const QString& window, const QString& keys);
// Presses the keys on the window until it is gone, three times at most: a key sent
// while a window is still being mapped can be lost. Whether the window went.
bool dismiss(const QString& window, const QString& keys);

void moveMouse(QPoint to);
void click(QPoint at, int button, int times = 1);

}  // namespace xdesktop
