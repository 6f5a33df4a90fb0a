#include "skins/SkinManager.h"

#include "skins/SkinEngine.h"
#include "skins/SkinTable.h"

TsSkinManager::TsSkinManager(QObject* parent) : QObject(parent), skinName_(skins::nameOf(skins::kDefault)) {}

void TsSkinManager::setSkinName(const QString& name) {
  skinName_ = skins::byName(name).name;
  // Every assignment, the skin in force included, redraws every window with the fade.
  if (SkinEngine* engine = SkinEngine::instance()) engine->apply(skinName_);
  Q_EMIT skinChanged(skinName_);
}
