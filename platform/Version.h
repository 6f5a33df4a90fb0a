#pragma once
// The program's version, set once in the top-level CMakeLists.txt (project VERSION).
#include <QString>

namespace version {
// "1.3": what the main window's caption and the about window show.
inline QString shortText() { return QStringLiteral(KVELORA_VERSION_SHORT); }
// "1.3.0.0": the full version, for the package and the desktop metadata.
inline QString fullText() { return QStringLiteral(KVELORA_VERSION_FULL); }
}  // namespace version
