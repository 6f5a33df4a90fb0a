/*
 * Defines the kvelora.web logging category, which shows warnings and above by default.
 */
#include "platform/WebLog.h"

Q_LOGGING_CATEGORY(webLog, "kvelora.web", QtWarningMsg)
