#pragma once
// Scheduled recording: one station, a start time on the wall clock and a length in
// minutes. At the start it switches the main player to the station (when another plays,
// or nothing), starts the recorder once the station's stream can be recorded, and at
// the end stops the recorder and goes back to the station that played before (or stops,
// when nothing played). The start and the end are kept on the program's Clock as
// TimedKind::Recording, so that after a suspend they come late, on resume: a start
// that comes after the end is reported as missed.
//
// What ends it early: the user choosing another station, stopping playback, switching
// recording off, or the recorder stopping on a fault. The recording then ends, saying
// why, and playback is left as it is (the user's own choice, or what the fault left);
// going back to the earlier station happens only at the end time.
//
// Kept across restarts (kept()/restore()): a restart before the start keeps the plan;
// one during the recording resumes it for what is left of its length, and still goes
// back to the station that played before it began; one after the end reports it missed.
// It runs only while the program runs. GUI thread.
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>

#include "player/NowPlaying.h"
#include "timers/Clock.h"

class MediaPlayer;
class QTimer;

namespace recording {

class Recorder;

struct ScheduledRecording {
  static constexpr int kMaxMinutes = 24 * 60;

  StationChoice station;  // the locator is what counts; the name is shown
  QDateTime start;
  int minutes = 0;

  QDateTime end() const { return start.addSecs(60LL * minutes); }
  bool isSet() const { return start.isValid() && !station.locator.isEmpty() && minutes > 0; }
  friend bool operator==(const ScheduledRecording&, const ScheduledRecording&) = default;
};

// What the schedule keeps in its file: the plan and, once it has begun, the station
// that played before it, to go back to at the end.
struct ScheduleKept {
  ScheduledRecording plan;
  bool begun = false;
  bool earlierPlayed = false;  // something played before it began
  StationChoice earlier;
  friend bool operator==(const ScheduleKept&, const ScheduleKept&) = default;
};

struct ScheduleHost {
  MediaPlayer* player = nullptr;  // the main player: what plays, and its record
  Recorder* recorder = nullptr;
  std::function<QString()> folder;                 // where recordings go
  std::function<void(const StationChoice&)> play;  // plays as the stations window does
  std::function<void()> stop;                      // stops as the Stop command does
};

class RecordingSchedule : public QObject {
  Q_OBJECT
 public:
  enum class Phase { Off, Waiting, Starting, Recording };
  // How long a switched station has to become recordable before the schedule gives up.
  static constexpr int kStartWaitMs = 30 * 1000;

  RecordingSchedule(Clock& clock, ScheduleHost host, QObject* parent = nullptr);
  ~RecordingSchedule() override;

  // Why `plan` cannot be scheduled at `now`, in words for the user; empty when it can.
  static QString check(const ScheduledRecording& plan, const QDateTime& now);

  // Schedules `plan` instead of what was scheduled; returns the error text, or empty.
  // A recording under way is ended first, as by cancel().
  QString plan(const ScheduledRecording& wanted);
  // Drops the plan; a recording under way stops and the earlier station plays again.
  void cancel();
  // Takes what the file kept, at start-up.
  void restore(const ScheduleKept& kept);

  Phase phase() const { return phase_; }
  const ScheduledRecording& planned() const { return kept_.plan; }
  ScheduleKept kept() const { return phase_ == Phase::Off ? ScheduleKept{} : kept_; }
  QString describe() const;  // what is scheduled or under way, for the page

  // Gives the start wait another length (tests).
  void setStartWaitMs(int ms);

 Q_SIGNALS:
  void changed();                     // the phase or the plan changed: keep kept()
  void told(const QString& message);  // what the user is told: the switch, the end, a fault

 private:
  void fired(TimedKind kind, const QDateTime& now);
  void begin(const QDateTime& now);
  void tryRecording();
  void recordingChanged(bool on);
  void stationChanged(const StationChoice& station);
  void finish(const QString& message, bool goBack);
  void setPhase(Phase phase);
  QString stationText() const;

  Clock& clock_;
  ScheduleHost host_;
  ScheduleKept kept_;
  Phase phase_ = Phase::Off;
  QTimer* poll_;  // while starting: looks whether the station can be recorded yet
  QElapsedTimer startWaited_;
  int startWaitMs_ = kStartWaitMs;
  bool recordingBefore_ = false;  // the user's own recording of the station ran already
  bool ending_ = false;           // the schedule itself stops the recorder
  bool stateSeen_ = false;        // the player reported a state since the switch
};

}  // namespace recording
