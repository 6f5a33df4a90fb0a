#pragma once
// How each window's own frame behaves in every skin: one row per window class.
#include "platform/Form.h"

namespace skins {

// The row of that window class; a window without a row gets the standard rules.
FrameRules providerRow(const char* windowClass);

}  // namespace skins
