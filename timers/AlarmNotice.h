#pragma once
// The ringing alarm's desktop notification (org.freedesktop.Notifications) with two
// answers, "Вимкнути" and "Відкласти на 9 хв", which it sends on as stopAsked() and
// snoozeAsked(). Every call is asynchronous and nothing waits for a reply: with no
// notification service on the bus the calls fail quietly and the tray menu and the page
// still answer. Only this notice's own id and its two action keys are taken from the
// bus. GUI thread.
#include <QDBusConnection>
#include <QObject>
#include <QString>

class AlarmNotice : public QObject {
  Q_OBJECT
 public:
  static const QString kStopKey;    // "stop"
  static const QString kSnoozeKey;  // "snooze"

  // desktopEntry: the program's desktop entry's name, for the service to show its name and icon.
  AlarmNotice(const QDBusConnection& bus, const QString& desktopEntry, QObject* parent = nullptr);

  // Shows the notice, or replaces the one shown.
  void show(const QString& title, const QString& body);
  // Takes the notice away (the alarm was answered elsewhere).
  void close();
  uint id() const { return id_; }  // 0 until the service answered

 Q_SIGNALS:
  void stopAsked();
  void snoozeAsked();
  void shown(uint id);  // the service answered with the notice's id

 private Q_SLOTS:
  void actionInvoked(uint id, const QString& key);
  void notificationClosed(uint id, uint reason);

 private:
  QDBusConnection bus_;
  QString desktopEntry_;
  uint id_ = 0;
  bool wanted_ = false;  // shown and not yet closed by us
};
