#pragma once
// The skin engine: puts one skin in force for the whole program at once. It sets
// the application style and palette (so every control, menu and message box of
// every window, shown or hidden, takes the skin), dresses each window's own frame
// and colours by the window's row in the provider table, and fades each shown
// window from its old look to the new one. GUI thread only.
//
// Installed once, before the first window is built; setting KVELORA_NO_SKINS=1 in
// the environment leaves it out (plain Qt under the window manager's frames).
#include <QObject>
#include <QString>

#include "platform/Form.h"

class SkinStyle;

class SkinEngine : public QObject, public FrameSkin {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 200;

  // Installs the engine in the skin of that name; null when the environment leaves it out.
  static SkinEngine* install(const QString& skinName);
  // The installed engine, or null.
  static SkinEngine* instance();
  // Takes the engine out again (tests that build several window sets).
  static void uninstall();

  // Puts the skin of that name in force everywhere; shown windows fade to it when `fade` is on.
  void apply(const QString& skinName, bool fade = true);
  QString skinInForce() const { return skinName_; }

  FrameRules rulesFor(const char* windowClass) const override;
  void dress(Form* form) override;

 private:
  explicit SkinEngine(QObject* parent);

  SkinStyle* style_;
  QObject* backdrop_;
  QString skinName_;
};
