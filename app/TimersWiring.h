#pragma once
// The sleep timer and the alarm, wired to the main window: one Clock for both (and for
// the recordings to come), the resume watch that makes it look on waking, the alarm's
// sound and notification, the timers' settings file in the data folder, their two pages
// in the stations window and their items in the tray menu. Made once the windows exist,
// gone before they go. GUI thread.
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "timers/TimerSettings.h"

class Alarm;
class AlarmNotice;
class AlarmPage;
class AlarmSound;
class Clock;
class MediaPlayer;
class QAction;
class QTimer;
class ResumeWatch;
class SleepTimer;
class SleepTimerPage;
class StationsWindow;

class TimersWiring : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString dataFolder;                             // where timers.ini and the alarm's sound go
    std::function<MediaPlayer*()> makeSoundPlayer;  // the alarm's own player
    QDBusConnection sessionBus{QString()};          // for the notification; not connected: none
    QString systemBusAddress;                       // empty: the system bus, for the resume watch
  };

  explicit TimersWiring(const Options& options);
  ~TimersWiring() override;  // takes its pages and tray items away first

  Clock& clock() const { return *clock_; }
  SleepTimer& sleepTimer() const { return *sleepTimer_; }
  Alarm& alarm() const { return *alarm_; }
  TimerSettings& settings() const { return *settings_; }
  AlarmSound& sound() const { return *sound_; }
  AlarmNotice& notice() const { return *notice_; }
  ResumeWatch& resumeWatch() const { return *resume_; }

  QAction* separator;                 // tray menu: before the timers' items
  QAction* countdownItem;             // tray menu: "Таймер сну: 12:34", opens its page
  QAction* stopAlarmItem;             // tray menu: "Вимкнути будильник"
  QAction* snoozeItem;                // tray menu: "Відкласти будильник на 9 хв"
  SleepTimerPage* sleepPage() const;  // null until the stations window was made
  AlarmPage* alarmPage() const;

  bool settingsLoaded() const { return loaded_; }  // the file was read (or found missing)

  // Shows the stations window at the sleep timer's or the alarm's page.
  void showSleepPage();
  void showAlarmPage();

 private:
  void addPages(StationsWindow* window);
  void addTrayItems();
  void followUserVolume();
  void updateTray();
  void loaded(const TimerSettingsData& data);
  void save();

  std::unique_ptr<Clock> clock_;
  ResumeWatch* resume_;
  SleepTimer* sleepTimer_;
  Alarm* alarm_ = nullptr;
  AlarmSound* sound_;
  AlarmNotice* notice_;
  TimerSettings* settings_;
  TimerSettingsData data_;
  bool loaded_ = false;
  bool sleepEdited_ = false;  // the user chose before the file was read: their choice stays
  bool alarmEdited_ = false;
  QTimer* trayTick_;  // while the tray menu is open
  QPointer<SleepTimerPage> sleepPage_;
  QPointer<AlarmPage> alarmPage_;
};

// The program's: the data folder from the services, the session and system buses, the
// alarm's player made as the main one is, on the desktop's sound output.
std::unique_ptr<TimersWiring> startTimers();
