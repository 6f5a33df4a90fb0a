/*
 * Runs one scheduled recording through the phases Off, Waiting, Starting, Recording and back to
 * Off. The Clock's Recording timer fires at the start, where begin() switches the player if needed
 * and sets the timer again for the end, and then at the end, where finish() runs. During Starting,
 * a 250 ms poll and the player's state changes both call tryRecording() until the station plays
 * and the recorder can record or copy it, or the wait runs out. finish() is the one way out: it
 * stops the recorder only when the schedule started it, may return to the earlier station, and
 * clears kept_. ending_ mutes the recorder and station signals that finish() itself causes.
 */
#include "recording/RecordingSchedule.h"

#include <QTimer>
#include <QUrl>

#include "platform/Log.h"
#include "player/MediaPlayer.h"
#include "recording/Recorder.h"

namespace recording {

namespace {

constexpr int kPollMs = 250;

// These states count as the station playing, both for "same station" in begin() and for
// remembering what played before.
bool sounds(PlayerState state) {
  switch (state) {
    case PlayerState::Opening:
    case PlayerState::Buffering:
    case PlayerState::Playing:
    case PlayerState::Paused:
    case PlayerState::Reconnecting: return true;
    default: return false;
  }
}

QString clockText(const QDateTime& at) { return at.toLocalTime().toString(QStringLiteral("HH:mm")); }

}  // namespace

RecordingSchedule::RecordingSchedule(Clock& clock, ScheduleHost host, QObject* parent)
    : QObject(parent), clock_(clock), host_(std::move(host)), poll_(new QTimer(this)) {
  poll_->setInterval(kPollMs);
  connect(poll_, &QTimer::timeout, this, &RecordingSchedule::tryRecording);
  // Only the kind and the current time are used; the second time is ignored.
  connect(&clock_, &Clock::fired, this,
          [this](TimedKind kind, const QDateTime&, const QDateTime& now) { fired(kind, now); });
  connect(host_.recorder, &Recorder::recordingChanged, this, &RecordingSchedule::recordingChanged);
  NowPlaying* now = host_.player->nowPlaying();
  connect(now, &NowPlaying::stationChanged, this, &RecordingSchedule::stationChanged);
  connect(now, &NowPlaying::stateChanged, this, [this] {
    // Any state report after a switch lets a later Failed count as the scheduled station's
    // failure.
    stateSeen_ = true;
    tryRecording();
  });
}

// The plan stays in the file: the next start takes it up again.
RecordingSchedule::~RecordingSchedule() { clock_.cancel(TimedKind::Recording); }

void RecordingSchedule::setStartWaitMs(int ms) { startWaitMs_ = ms; }

// The checks run in order and the first failure is returned. A locator needs a scheme, and a host
// unless it is a local file.
QString RecordingSchedule::check(const ScheduledRecording& plan, const QDateTime& now) {
  if (plan.station.locator.trimmed().isEmpty()) return QStringLiteral("Оберіть станцію для запису.");
  const QUrl url(plan.station.locator, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty() || (url.host().isEmpty() && !url.isLocalFile()))
    return QStringLiteral("Станцію «%1» не вдалося розпізнати: оберіть її зі списку.")
        .arg(plan.station.name.isEmpty() ? plan.station.locator : plan.station.name);
  if (!plan.start.isValid()) return QStringLiteral("Вкажіть дату й час початку запису.");
  if (plan.minutes <= 0) return QStringLiteral("Тривалість запису має бути більшою за нуль хвилин.");
  if (plan.minutes > ScheduledRecording::kMaxMinutes)
    return QStringLiteral("Тривалість запису не може бути більшою за %1 хвилин.").arg(ScheduledRecording::kMaxMinutes);
  // A start equal to now is also rejected, since it has already passed.
  if (plan.start <= now) return QStringLiteral("Час початку вже минув: вкажіть час у майбутньому.");
  return {};
}

QString RecordingSchedule::plan(const ScheduledRecording& wanted) {
  // Refused while the schedule is starting or recording. In Waiting the new plan replaces the old
  // one.
  if (phase_ == Phase::Starting || phase_ == Phase::Recording)
    return QStringLiteral("Запис за розкладом уже йде: спершу скасуйте його.");
  const QString error = check(wanted, clock_.now());
  if (!error.isEmpty()) return error;
  // The new plan has not begun yet, so no earlier station is kept.
  kept_ = ScheduleKept{wanted, false, false, {}};
  clock_.schedule(TimedKind::Recording, wanted.start);
  qCInfo(recordingLog, "schedule: %s at %s for %d min", qPrintable(wanted.station.locator),
         qPrintable(wanted.start.toString(Qt::ISODate)), wanted.minutes);
  setPhase(Phase::Waiting);
  return {};
}

void RecordingSchedule::cancel() {
  if (phase_ == Phase::Off) return;
  if (phase_ == Phase::Waiting) {
    clock_.cancel(TimedKind::Recording);
    setPhase(Phase::Off);
    Q_EMIT told(QStringLiteral("Запис за розкладом скасовано."));
    return;
  }
  finish(QStringLiteral("Запис за розкладом скасовано."), true);
}

void RecordingSchedule::restore(const ScheduleKept& kept) {
  // Only an empty schedule takes a kept plan, and only a complete one.
  if (phase_ != Phase::Off || !kept.plan.isSet()) return;
  kept_ = kept;
  const QDateTime now = clock_.now();
  if (now >= kept.plan.end()) {
    // Its whole time passed while the program did not run.
    Q_EMIT told(QStringLiteral("Запис за розкладом («%1», %2) пропущено: тоді програма не працювала.")
                    .arg(stationText(), kept.plan.start.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    setPhase(Phase::Off);
    return;
  }
  // Begun before the restart, or due while the program did not run: it starts at the
  // clock's next look, for what is left of its time.
  clock_.schedule(TimedKind::Recording, kept.begun || kept.plan.start <= now ? now : kept.plan.start);
  setPhase(Phase::Waiting);
}

void RecordingSchedule::fired(TimedKind kind, const QDateTime& now) {
  if (kind != TimedKind::Recording) return;
  // In Waiting this firing is the start; in Starting or Recording it is the end.
  if (phase_ == Phase::Waiting)
    begin(now);
  else if (phase_ == Phase::Starting || phase_ == Phase::Recording)
    finish(QStringLiteral("Запис за розкладом завершено."), true);
}

void RecordingSchedule::begin(const QDateTime& now) {
  const ScheduledRecording& plan = kept_.plan;
  if (now >= plan.end()) {
    // The machine slept through the whole of it.
    Q_EMIT told(QStringLiteral("Запис за розкладом («%1», %2) пропущено: комп'ютер тоді спав.")
                    .arg(stationText(), clockText(plan.start)));
    setPhase(Phase::Off);
    return;
  }
  NowPlaying* playing = host_.player->nowPlaying();
  const bool active = sounds(playing->state().state);
  const bool same = active && playing->station().locator == plan.station.locator;
  // This is set only on the first begin, so a plan resumed after a restart still goes back to the
  // station that played before it first began.
  if (!kept_.begun) {
    kept_.begun = true;
    kept_.earlierPlayed = active;
    kept_.earlier = active ? playing->station() : StationChoice{};
  }
  // The user's own recording of the same station is not stopped by finish().
  recordingBefore_ = same && host_.recorder->isRecording();
  clock_.schedule(TimedKind::Recording, plan.end());
  qCInfo(recordingLog, "schedule: begins, until %s", qPrintable(plan.end().toString(Qt::ISODate)));
  startWaited_.start();
  stateSeen_ = true;
  setPhase(Phase::Starting);
  if (same) {
    Q_EMIT told(QStringLiteral("Запис за розкладом: записую «%1» до %2.").arg(stationText(), clockText(plan.end())));
  } else {
    Q_EMIT told(QStringLiteral("Запис за розкладом: перемикаю на «%1», запис до %2.")
                    .arg(stationText(), clockText(plan.end())));
    // After a switch, the old state may belong to the earlier station, so a failure counts only
    // after a new report arrives.
    stateSeen_ = false;
    host_.play(plan.station);
  }
  poll_->start();
  tryRecording();
}

// Recording starts once the scheduled station plays: through a stream the recorder can
// cut, or anything else it records by opening it again (the reader's stream begins
// before the player says it plays, so a radio is never opened twice); a station that
// has not come to that within the wait is given up.
void RecordingSchedule::tryRecording() {
  if (phase_ != Phase::Starting) return;
  NowPlaying* playing = host_.player->nowPlaying();
  const bool ours =
      playing->station().locator == kept_.plan.station.locator && playing->state().state == PlayerState::Playing;
  const PlayerState state = playing->state().state;
  // A failure counts once the player has said something since the switch: the state
  // before it may be the earlier station's.
  const bool failed =
      stateSeen_ && state == PlayerState::Failed && playing->station().locator == kept_.plan.station.locator;
  const bool waitOver = startWaited_.elapsed() >= startWaitMs_;
  // The schedule gives up when the station fails, or when the wait ends before the scheduled
  // station plays.
  if (failed || (!ours && waitOver)) {
    // Stopped by the user meanwhile: it stays stopped.
    const bool stopped = state == PlayerState::Stopped || state == PlayerState::Idle;
    // If the user stopped playback in the meantime, the schedule does not go back to the earlier
    // station.
    finish(QStringLiteral("Запис за розкладом не почався: станція «%1» не грає.").arg(stationText()), !stopped);
    return;
  }
  // While the station plays but can be neither cut nor copied, it keeps polling until the wait
  // ends. Then start() is tried once and its status reports why it failed.
  if (!ours || (!host_.recorder->canRecord() && !host_.recorder->canCopy() && !waitOver)) return;
  if (!host_.recorder->isRecording() && !host_.recorder->start(host_.folder())) {
    finish(QStringLiteral("Запис за розкладом не почався. %1").arg(host_.recorder->status()), true);
    return;
  }
  poll_->stop();
  setPhase(Phase::Recording);
}

// Only a stop that the schedule did not cause, during Recording, ends it early, and playback stays
// as it is.
void RecordingSchedule::recordingChanged(bool on) {
  if (on || ending_ || phase_ != Phase::Recording) return;
  const QString why = host_.recorder->status();
  finish(QStringLiteral("Запис за розкладом завершено раніше часу. %1")
             .arg(why.isEmpty() ? QStringLiteral("Запис вимкнено.") : why),
         false);
}

// While the station is being switched to, the user choosing another ends the schedule.
void RecordingSchedule::stationChanged(const StationChoice& station) {
  if (ending_ || phase_ != Phase::Starting || station.locator == kept_.plan.station.locator) return;
  finish(QStringLiteral("Запис за розкладом скасовано: вибрано іншу станцію."), false);
}

void RecordingSchedule::finish(const QString& message, bool goBack) {
  // Set before stopping the recorder and switching stations, so the recordingChanged and
  // stationChanged calls those cause return early.
  ending_ = true;
  poll_->stop();
  clock_.cancel(TimedKind::Recording);
  if (host_.recorder->isRecording() && !recordingBefore_ && phase_ != Phase::Waiting)
    host_.recorder->stop(QStringLiteral("Запис за розкладом завершено."));
  QString said = message;
  if (goBack) {
    const QString now = host_.player->nowPlaying()->station().locator;
    // If nothing played before, playback stops. A different earlier station plays again. If the
    // earlier station is already playing, nothing changes.
    if (!kept_.earlierPlayed) {
      host_.stop();
      said += QStringLiteral(" Відтворення зупинено.");
    } else if (kept_.earlier.locator != now) {
      host_.play(kept_.earlier);
      said += QStringLiteral(" Знову грає «%1».")
                  .arg(kept_.earlier.name.isEmpty() ? kept_.earlier.locator : kept_.earlier.name);
    }
  }
  recordingBefore_ = false;
  ending_ = false;
  qCInfo(recordingLog, "schedule: %s", qPrintable(said));
  setPhase(Phase::Off);
  Q_EMIT told(said);
}

void RecordingSchedule::setPhase(Phase phase) {
  phase_ = phase;
  // Returning to Off clears the kept plan, so kept() gives an empty value to store.
  if (phase == Phase::Off) kept_ = ScheduleKept{};
  Q_EMIT changed();
}

QString RecordingSchedule::stationText() const {
  const StationChoice& station = kept_.plan.station;
  return station.name.isEmpty() ? station.locator : station.name;
}

QString RecordingSchedule::describe() const {
  const ScheduledRecording& plan = kept_.plan;
  switch (phase_) {
    case Phase::Off: return QStringLiteral("Нічого не заплановано.");
    case Phase::Waiting:
      return QStringLiteral("Заплановано: «%1», %2, %3 хв.")
          .arg(stationText(), plan.start.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")))
          .arg(plan.minutes);
    case Phase::Starting:
      return QStringLiteral("Запис за розкладом: чекаю, доки заграє «%1» (до %2).")
          .arg(stationText(), clockText(plan.end()));
    case Phase::Recording:
      return QStringLiteral("Записую «%1» за розкладом до %2.").arg(stationText(), clockText(plan.end()));
  }
  return {};
}

}  // namespace recording
