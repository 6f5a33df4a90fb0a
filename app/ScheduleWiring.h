#pragma once
// The scheduled recording, wired into the program: the schedule on the timers' clock and
// the recorder, its file ("schedule.ini") in the data folder, read at start-up (a plan
// kept from the last run is taken up again) and written at each change, its group on
// the stations window's "Записи" page, and what it says (the switch, the end, a fault)
// as a desktop notification, in the "Записати" item's status tip and on the page. Made
// after the recorder's and the timers' wiring, gone before them. GUI thread.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "recording/RecordingSchedule.h"
#include "windows/stations/ScheduleBox.h"

class QAction;
class RecordingWiring;
class StationsWindow;
class TimersWiring;
namespace recording {
class ScheduleFile;
}

class ScheduleWiring : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString dataFolder;                     // where schedule.ini goes
    QDBusConnection sessionBus{QString()};  // for the notification; not connected: none
  };

  ScheduleWiring(RecordingWiring& recording, TimersWiring& timers, const Options& options);
  ~ScheduleWiring() override;  // takes its group away first; the plan stays in its file

  recording::RecordingSchedule& schedule() const { return *schedule_; }
  recording::ScheduleFile& file() const { return *file_; }
  ScheduleBox* box() const { return box_; }  // null until the stations window was made
  bool loaded() const { return loaded_; }

 private:
  void addBox(StationsWindow* window);
  void fillStations();
  void tell(const QString& message);
  void save();

  TimersWiring& timers_;
  QAction* record_;
  QDBusConnection bus_;
  std::unique_ptr<recording::RecordingSchedule> schedule_;
  recording::ScheduleFile* file_;
  bool loaded_ = false;
  bool edited_ = false;  // planned before the file was read: the user's plan stays
  QPointer<ScheduleBox> box_;
};

// The program's: the data folder from the services and the session bus.
std::unique_ptr<ScheduleWiring> startSchedule(RecordingWiring& recording, TimersWiring& timers);
