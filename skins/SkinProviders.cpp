#include "skins/SkinProviders.h"

#include <cstring>

namespace skins {

namespace {

struct ProviderRow {
  const char* windowClass;
  FrameRules rules;
};

// Caption alignment, program icon, outline move, snapping at the frame's distance,
// window colour taken from the skin.
const ProviderRow kRows[] = {
    {"TForm1", {Qt::AlignHCenter, true, false, true, true}},   // main window
    {"TForm2", {Qt::AlignHCenter, false, true, true, true}},   // settings window
    {"TForm3", {Qt::AlignHCenter, false, true, true, false}},  // about window
    {"TForm4", {Qt::AlignHCenter, true, false, true, true}},   // elite channels window
    {"TForm5", {Qt::AlignHCenter, true, false, true, true}},   // project-support window
};

}  // namespace

FrameRules providerRow(const char* windowClass) {
  for (const ProviderRow& row : kRows) {
    if (std::strcmp(row.windowClass, windowClass) == 0) return row.rules;
  }
  return FrameRules{};
}

}  // namespace skins
