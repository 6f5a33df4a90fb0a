#include "skins/SkinManager.h"

#include "skins/SkinEngine.h"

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
  skinName_ = InternalSkins().contains(name) ? name : InternalSkins().first();
  // Every assignment, the skin in force included, redraws every window with the fade.
  if (SkinEngine* engine = SkinEngine::instance()) engine->apply(skinName_);
  Q_EMIT skinChanged(skinName_);
}
