/*
 * Picks the Qt platform from the session's environment, forcing xcb on Wayland sessions that also
 * offer X11.
 */
#include "app/DisplayPlatform.h"

#include <QtGlobal>

QByteArray platformFor(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay, const QByteArray& sessionType,
                       const QByteArray& x11Display) {
  // A platform the user set, or no DISPLAY to reach X11 through, leaves Qt's own choice.
  if (!qpaPlatform.isEmpty() || x11Display.isEmpty()) return {};
  const bool wayland = !waylandDisplay.isEmpty() || sessionType == "wayland";
  return wayland ? QByteArrayLiteral("xcb") : QByteArray();
}

void chooseDisplayPlatform() {
  const QByteArray platform = platformFor(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                          qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY"));
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
}
