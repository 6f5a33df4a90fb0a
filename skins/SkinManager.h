#pragma once
// The program-wide skin manager `sSkinManager1`: it holds the skin in force for all
// windows. A name that matches none of the built-in skins byte for byte selects the
// first skin of the list, and SkinName() then reports that skin's name. Setting a
// name puts that skin in force in every window through the skin engine, when one
// is installed (skins/SkinEngine.h).
#include <QObject>
#include <QString>
#include <QStringList>

class TsSkinManager : public QObject {
  Q_OBJECT
 public:
  static const QString kDefaultSkin;          // "Стандартний (internal)"
  static const QStringList& InternalSkins();  // in order; the first is the fallback

  using QObject::QObject;
  QString SkinName() const { return skinName_; }
  void setSkinName(const QString& name);

 Q_SIGNALS:
  // Raised on every assignment, even of the skin already in force.
  void skinChanged(const QString& name);

 private:
  QString skinName_ = kDefaultSkin;
};
