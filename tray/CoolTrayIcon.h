#pragma once
// The tray icon component `CoolTrayIcon1` on QSystemTrayIcon: the icon, its hint,
// its popup menu, the double click and minimising the main window to the tray.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;
class QWidget;

class TCoolTrayIcon : public QObject {
  Q_OBJECT
 public:
  static constexpr int kHintLimit = 127;  // characters that reach the desktop

  // `window` is the main window that minimising hides.
  explicit TCoolTrayIcon(QWidget* window);
  ~TCoolTrayIcon() override;

  QString Hint() const { return hint_; }
  void setHint(const QString& hint);
  // The text that reaches the desktop: the hint cut after its 127th character.
  static QString visibleHint(const QString& hint);

  bool MinimizeToTray() const { return minimizeToTray_; }
  void setMinimizeToTray(bool on) { minimizeToTray_ = on; }

  void setPopupMenu(QMenu* menu);
  void setIcon(const QIcon& icon);
  bool IconVisible() const;

 Q_SIGNALS:
  void OnDblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QSystemTrayIcon* icon_;
  QMenu* menu_ = nullptr;
  QString hint_;
  bool minimizeToTray_ = false;
};
