#pragma once
// How Qt WebEngine is set up for this program, before the application object exists:
// the sandbox as root, software drawing of web content, the shared OpenGL contexts
// Qt WebEngine asks for, and the Chromium switches that bound what the web views may
// cost. Called once, on the main thread, first; tests start the engine the same way.
#include <QStringList>

// The Chromium switches the program adds to whatever QTWEBENGINE_CHROMIUM_FLAGS holds.
QStringList webEngineSwitches();

void prepareWebEngine();
