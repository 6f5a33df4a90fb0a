#pragma once
// The skin engine: puts one skin in force for the whole program at once. It sets
// the application style and palette (so every control, menu and message box of
// every window, shown or hidden, takes the skin), dresses each window's colours by
// the frame rules of its design, and fades each shown window from its old look to
// the new one. GUI thread only.
//
// Installed once, before the first window is built, as the windows' frame skin
// (Form::setFrameSkin), which is the one place it is kept; setting
// KVELORA_NO_SKINS=1 in the environment leaves it out (plain Qt under the window
// manager's frames).
#include <QObject>
#include <QString>

#include "platform/Form.h"

class SkinStyle;

class SkinEngine : public QObject, public FrameSkin {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 200;

  // Installs the engine in the default skin; null when the environment leaves it out.
  static SkinEngine* install();
  // The installed engine, or null.
  static SkinEngine* instance();
  // Takes the engine out again (tests that build several window sets).
  static void uninstall();
  ~SkinEngine() override;

  // Puts the skin of that name in force everywhere; shown windows fade to it when `fade` is on.
  void apply(const QString& skinName, bool fade = true);
  QString skinInForce() const { return skinName_; }

  void dress(Form* form) override;

 private:
  explicit SkinEngine(QObject* parent);

  SkinStyle* style_;
  QObject* backdrop_;
  QString skinName_;
};
