#pragma once
// The scheduled recording's file in the data folder ("schedule.ini", through QSettings,
// as the timers' own file is), apart from the main settings files: the station, the
// start (UTC), the length and, once it has begun, the station that played before.
// Reads and writes run on a worker thread, one at a time and in order; what the file
// holds is checked on the way in, and anything out of bounds gives no plan. GUI thread,
// apart from the file work.
#include <QObject>
#include <QString>
#include <QThreadPool>

#include "recording/RecordingSchedule.h"

namespace recording {

class ScheduleFile : public QObject {
  Q_OBJECT
 public:
  static const QString kFileName;  // "schedule.ini"

  explicit ScheduleFile(const QString& dataFolder, QObject* parent = nullptr);
  ~ScheduleFile() override;  // waits for a write in progress

  QString path() const { return path_; }
  void load();  // loaded() follows
  void save(const ScheduleKept& kept);
  void waitForWrites();

  // The file's work itself, for any thread.
  static ScheduleKept read(const QString& path);
  static bool write(const QString& path, const ScheduleKept& kept);

 Q_SIGNALS:
  void loaded(const recording::ScheduleKept& kept);
  void saveFailed();

 private:
  QString path_;
  QThreadPool pool_;  // one thread: the file's reads and writes in order
};

}  // namespace recording
