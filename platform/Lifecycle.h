#pragma once
// Start-up and shutdown steps, logged when QT_LOGGING_RULES="kvelora.lifecycle.info=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lifecycle)
