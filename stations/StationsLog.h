#pragma once
// The station directories' log, shown with QT_LOGGING_RULES="kvelora.stations.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(stationsLog)
