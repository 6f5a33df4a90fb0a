/*
 * Defines the lifecycle logging category; only warnings and worse are shown unless logging rules
 * enable more.
 */
#include "platform/Lifecycle.h"

Q_LOGGING_CATEGORY(lifecycle, "kvelora.lifecycle", QtWarningMsg)
