/*
 * Holds the skin name, limited to the four internal skins listed below, and signals each
 * assignment.
 */
#include "settings/SkinManager.h"

const QString TsSkinManager::kDefaultSkin = QStringLiteral("Стандартний (internal)");

const QStringList& TsSkinManager::InternalSkins() {
  static const QStringList skins = {
      QStringLiteral("WLM (internal)"),
      QStringLiteral("Calcium (internal)"),
      QStringLiteral("Стандартний (internal)"),
      QStringLiteral("Dark (internal)"),
  };
  return skins;
}

void TsSkinManager::setSkinName(const QString& name) {
  // Any unlisted name selects the list's first entry, not kDefaultSkin.
  skinName_ = InternalSkins().contains(name) ? name : InternalSkins().first();
  Q_EMIT skinChanged(skinName_);
}
