/*
 * Defines the directories' log category; messages below warnings stay hidden unless enabled.
 */
#include "stations/StationsLog.h"

Q_LOGGING_CATEGORY(stationsLog, "kvelora.stations", QtWarningMsg)
