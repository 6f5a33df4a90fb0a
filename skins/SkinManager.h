#pragma once
// The program-wide skin manager `sSkinManager1`: it holds the skin in force for all
// windows. A name that matches none of the skins of the table (skins/SkinTable.h)
// byte for byte selects the fallback skin, and SkinName() then reports that skin's
// name. Setting a name puts that skin in force in every window through the skin
// engine, when one is installed (skins/SkinEngine.h). GUI thread only.
#include <QObject>
#include <QString>

class TsSkinManager : public QObject {
  Q_OBJECT
 public:
  explicit TsSkinManager(QObject* parent = nullptr);
  QString SkinName() const { return skinName_; }
  void setSkinName(const QString& name);

 Q_SIGNALS:
  // Raised on every assignment, even of the skin already in force.
  void skinChanged(const QString& name);

 private:
  QString skinName_;
};
