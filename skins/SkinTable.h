#pragma once
// The four skins the program carries, held once: the name stored in the settings
// file and reported by the skin manager, the caption of the main menu's item and
// of the settings window's list row, their order, the skin a program starts in and
// the skin an unknown name falls back to. Every caller takes skins from here.
// Pure data; any thread.
#include <QString>
#include <array>

namespace skins {

enum class Skin { Standard, Wlm, Calcium, Dark };

struct SkinEntry {
  Skin skin;
  QString name;     // as stored, e.g. "Dark (internal)"
  QString caption;  // the menu item and the list row, e.g. "Dark"
};

// In the order of the "Скін:" menu's items and of the settings list's rows 1 to 4.
const std::array<SkinEntry, 4>& table();

// The skin in force before any is read from the settings file.
inline constexpr Skin kDefault = Skin::Standard;
// What a name that matches no skin byte for byte selects.
inline constexpr Skin kFallback = Skin::Wlm;

const SkinEntry& entry(Skin skin);
// The entry whose name matches byte for byte; the fallback's for any other name.
const SkinEntry& byName(const QString& name);
// The name of that skin, as stored.
inline const QString& nameOf(Skin skin) { return entry(skin).name; }

}  // namespace skins
