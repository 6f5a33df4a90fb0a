#pragma once
// The program's diagnostics: one Qt logging category per subsystem, each defined once,
// here. Warnings go to standard error by default; the info messages only when
// QT_LOGGING_RULES asks for them, e.g. QT_LOGGING_RULES="kvelora.lifecycle.info=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lifecycle)     // kvelora.lifecycle: start-up, the windows, shutdown
Q_DECLARE_LOGGING_CATEGORY(stallLog)      // kvelora.stall: how long the GUI thread waited (files, the event loop)
Q_DECLARE_LOGGING_CATEGORY(skinLog)       // kvelora.skins: putting a skin in force
Q_DECLARE_LOGGING_CATEGORY(webLog)        // kvelora.web: the web views and their renderer
Q_DECLARE_LOGGING_CATEGORY(mprisLog)      // kvelora.mpris: the program on the session bus
Q_DECLARE_LOGGING_CATEGORY(stationsLog)   // kvelora.stations: the station directories
Q_DECLARE_LOGGING_CATEGORY(historyLog)    // kvelora.history: the song history and its notifications
Q_DECLARE_LOGGING_CATEGORY(timersLog)     // kvelora.timers: the clock, the sleep timer and the alarm
Q_DECLARE_LOGGING_CATEGORY(recordingLog)  // kvelora.recording: the recorder's files
