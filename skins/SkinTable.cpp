/*
 * Looks skins up in one static table, either by enum value or by stored name; both lookups are
 * linear scans over its four rows.
 */
#include "skins/SkinTable.h"

namespace skins {

const std::array<SkinEntry, 4>& table() {
  // A function-local static is built once, on first call, and the reference returned stays valid
  // for the whole run.
  static const std::array<SkinEntry, 4> entries = {{
      {Skin::Standard, QStringLiteral("Стандартний (internal)"), QStringLiteral("Стандартний")},
      {Skin::Wlm, QStringLiteral("WLM (internal)"), QStringLiteral("WLM")},
      {Skin::Calcium, QStringLiteral("Calcium (internal)"), QStringLiteral("Calcium")},
      {Skin::Dark, QStringLiteral("Dark (internal)"), QStringLiteral("Dark")},
  }};
  return entries;
}

const SkinEntry& entry(Skin skin) {
  for (const SkinEntry& row : table()) {
    if (row.skin == skin) return row;
  }
  return table().front();  // not reached: every skin has its row
}

const SkinEntry& byName(const QString& name) {
  for (const SkinEntry& row : table()) {
    if (row.name == name) return row;
  }
  // The match is case-sensitive, so "dark (internal)" matches no row and yields the kFallback row,
  // Wlm.
  return entry(kFallback);
}

}  // namespace skins
