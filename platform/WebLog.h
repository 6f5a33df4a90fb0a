#pragma once
// The web views' diagnostics: the engine's start-up and the bounds put on pages.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(webLog)
