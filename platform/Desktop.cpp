/*
 * Hands an address to Qt's desktop services and returns their success.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>

bool DesktopShellOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }
