#pragma once
// The program's desktop id: the name of its desktop entry without ".desktop", which
// the MPRIS DesktopEntry property and the windows' desktop file name give. It is set
// once, in the top-level CMakeLists.txt, beside the packaging that installs the entry.
#include <QString>

inline QString desktopId() { return QStringLiteral(KVELORA_DESKTOP_ID); }
