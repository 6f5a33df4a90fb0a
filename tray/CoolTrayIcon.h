#pragma once
// The tray icon component `CoolTrayIcon1` on QSystemTrayIcon: the icon, its hint,
// its popup menu, the double click and minimising the main window to the tray.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;
class QTimer;
class QWidget;

class TCoolTrayIcon : public QObject {
  Q_OBJECT
 public:
  static constexpr int kHintLimit = 127;  // characters that reach the desktop

  // `window` is the main window that minimising hides. The icon shows the
  // program's icon and stays in the tray until the component is destroyed.
  explicit TCoolTrayIcon(QWidget* window);
  ~TCoolTrayIcon() override;

  QString Hint() const { return hint_; }
  // Replaces the tooltip at once; an empty hint gives no tooltip.
  void setHint(const QString& hint);
  // The text that reaches the desktop: the hint cut after its 127th character as
  // the user counts them, never inside one.
  static QString visibleHint(const QString& hint);

  bool MinimizeToTray() const { return minimizeToTray_; }
  void setMinimizeToTray(bool on) { minimizeToTray_ = on; }

  QMenu* PopupMenu() const;
  void setPopupMenu(QMenu* menu);
  QIcon Icon() const;
  void setIcon(const QIcon& icon);
  bool IconVisible() const;

  // From the start of shutdown on, the icon stays in the tray until it is destroyed
  // but answers nothing: no menu, no double click. The windows its menu reaches may
  // be gone already while an error box of the shutdown is open.
  void stopAnswering();

 Q_SIGNALS:
  void OnDblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void activated(QSystemTrayIcon::ActivationReason reason);
  void popUpMenu();
  void hideInTray();
  void checkTrayStillThere();

  QPointer<QWidget> window_;
  QSystemTrayIcon* icon_;
  QTimer* trayWatch_;  // runs while the window is hidden in the tray
  QPointer<QMenu> menu_;
  QString hint_;
  bool minimizeToTray_ = false;
};
