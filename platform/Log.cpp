/*
 * Defines each subsystem's logging category declared in Log.h, every one starting at QtWarningMsg,
 * so its debug and info messages stay silent until QT_LOGGING_RULES turns them on.
 */
#include "platform/Log.h"

Q_LOGGING_CATEGORY(lifecycle, "kvelora.lifecycle", QtWarningMsg)
Q_LOGGING_CATEGORY(stallLog, "kvelora.stall", QtWarningMsg)
Q_LOGGING_CATEGORY(skinLog, "kvelora.skins", QtWarningMsg)
Q_LOGGING_CATEGORY(webLog, "kvelora.web", QtWarningMsg)
Q_LOGGING_CATEGORY(mprisLog, "kvelora.mpris", QtWarningMsg)
Q_LOGGING_CATEGORY(stationsLog, "kvelora.stations", QtWarningMsg)
Q_LOGGING_CATEGORY(historyLog, "kvelora.history", QtWarningMsg)
Q_LOGGING_CATEGORY(timersLog, "kvelora.timers", QtWarningMsg)
Q_LOGGING_CATEGORY(recordingLog, "kvelora.recording", QtWarningMsg)
