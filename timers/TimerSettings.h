#pragma once
// The sleep timer's and the alarm's settings, in a file of their own in the data folder
// ("timers.ini", through QSettings), never in the main settings files. Reading and
// writing run on a worker thread, one at a time and in order; what the file holds is
// checked on the way in: unknown or out-of-range values give the defaults. GUI thread,
// apart from the file work.
#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QTime>

#include "timers/Alarm.h"
#include "timers/SleepTimer.h"

struct SleepTimerSetting {
  static constexpr int kDefaultMinutes = 60;

  int minutes = kDefaultMinutes;  // "in minutes from now"
  bool byClock = false;           // by a clock time instead
  QTime clockTime{23, 30};
  int fadeSeconds = SleepTimer::kDefaultFadeSeconds;
  bool quitWhenDone = false;

  friend bool operator==(const SleepTimerSetting&, const SleepTimerSetting&) = default;
};

struct TimerSettingsData {
  SleepTimerSetting sleep;
  AlarmSetting alarm;
  friend bool operator==(const TimerSettingsData&, const TimerSettingsData&) = default;
};

class TimerSettings : public QObject {
  Q_OBJECT
 public:
  static const QString kFileName;  // "timers.ini"

  explicit TimerSettings(const QString& dataFolder, QObject* parent = nullptr);
  ~TimerSettings() override;  // waits for a write in progress

  QString path() const { return path_; }
  void load();  // loaded() follows
  void save(const TimerSettingsData& data);
  void waitForWrites();  // tests, and the end of the program

  // The file's work itself, for any thread.
  static TimerSettingsData read(const QString& path);
  static bool write(const QString& path, const TimerSettingsData& data);

 Q_SIGNALS:
  void loaded(const TimerSettingsData& data);
  void saveFailed();

 private:
  QString path_;
  QThreadPool pool_;  // one thread: the file's reads and writes in order
};
