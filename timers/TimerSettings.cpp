/*
 * Reads and writes the timers' settings as an INI file through QSettings. Reading checks each
 * value, so a missing, malformed or out-of-range value keeps the field's default. load() and
 * save() run the static read and write in a pool of one thread, so the jobs never overlap. Results
 * come back on the GUI thread through watchers as loaded() or saveFailed().
 */
#include "timers/TimerSettings.h"

#include <QFutureWatcher>
#include <QSettings>
#include <QtConcurrent>

#include <algorithm>

#include "platform/Log.h"

const QString TimerSettings::kFileName = QStringLiteral("timers.ini");

namespace {

const QString kMinutes = QStringLiteral("SleepTimer/Minutes");
const QString kByClock = QStringLiteral("SleepTimer/ByClock");
const QString kClockTime = QStringLiteral("SleepTimer/ClockTime");
const QString kFade = QStringLiteral("SleepTimer/FadeSeconds");
const QString kQuit = QStringLiteral("SleepTimer/QuitWhenDone");
const QString kOn = QStringLiteral("Alarm/On");
const QString kTime = QStringLiteral("Alarm/Time");
const QString kRepeat = QStringLiteral("Alarm/Repeat");
const QString kStationName = QStringLiteral("Alarm/StationName");
const QString kStationUrl = QStringLiteral("Alarm/StationUrl");
const QString kUserAgent = QStringLiteral("Alarm/UserAgent");
const QString kReferrer = QStringLiteral("Alarm/Referrer");
const QString kLevel = QStringLiteral("Alarm/Level");
const QString kRise = QStringLiteral("Alarm/RiseSeconds");

// The index is the AlarmRepeat value: write stores the name at the enum's index and read casts the
// found index back, so this list must stay in the enum's order.
const QStringList kRepeatNames{QStringLiteral("once"), QStringLiteral("daily"), QStringLiteral("weekdays")};
constexpr int kMaxTextChars = 4096;  // a name or an address longer than this is not the program's

const QString kTimeFormat = QStringLiteral("HH:mm");

// Returns the fallback unless the value converts to an int within low..high inclusive. Example:
// "90" with 1..1440 gives 90, while "0" or "abc" gives the fallback.
int boundedInt(const QSettings& file, const QString& key, int low, int high, int fallback) {
  bool ok = false;
  const int value = file.value(key).toInt(&ok);
  return ok && value >= low && value <= high ? value : fallback;
}

QTime timeOf(const QSettings& file, const QString& key, QTime fallback) {
  // A missing key gives an empty string, which does not parse, so the fallback is kept.
  const QTime time = QTime::fromString(file.value(key).toString(), kTimeFormat);
  return time.isValid() ? time : fallback;
}

QString textOf(const QSettings& file, const QString& key) {
  const QString text = file.value(key).toString();
  // Over-long text becomes empty rather than being cut.
  return text.size() <= kMaxTextChars ? text : QString();
}

QString headerOf(const QSettings& file, const QString& key) {
  const QString value = textOf(file, key);
  return StreamHeaders::isSafeValue(value) ? value : QString();
}

}  // namespace

TimerSettings::TimerSettings(const QString& dataFolder, QObject* parent)
    : QObject(parent), path_(dataFolder + kFileName) {
  // With one thread the pool works as a queue, so a save never overlaps a load or another save.
  pool_.setMaxThreadCount(1);
}

TimerSettings::~TimerSettings() { pool_.waitForDone(); }

void TimerSettings::waitForWrites() { pool_.waitForDone(); }

TimerSettingsData TimerSettings::read(const QString& path) {
  const QSettings file(path, QSettings::IniFormat);
  TimerSettingsData data;
  SleepTimerSetting& sleep = data.sleep;
  // Each field falls back to its own default, so a missing file gives TimerSettingsData's defaults
  // throughout.
  sleep.minutes = boundedInt(file, kMinutes, 1, SleepTimer::kMaxMinutes, sleep.minutes);
  sleep.byClock = file.value(kByClock, false).toBool();
  sleep.clockTime = timeOf(file, kClockTime, sleep.clockTime);
  sleep.fadeSeconds =
      boundedInt(file, kFade, SleepTimer::kMinFadeSeconds, SleepTimer::kMaxFadeSeconds, sleep.fadeSeconds);
  sleep.quitWhenDone = file.value(kQuit, false).toBool();
  AlarmSetting& alarm = data.alarm;
  alarm.on = file.value(kOn, false).toBool();
  alarm.time = timeOf(file, kTime, alarm.time);
  const qsizetype repeat = kRepeatNames.indexOf(file.value(kRepeat).toString());
  // An unknown or missing name falls back to Once.
  alarm.repeat = repeat >= 0 ? static_cast<AlarmRepeat>(repeat) : AlarmRepeat::Once;
  alarm.stationName = textOf(file, kStationName);
  alarm.stationUrl = textOf(file, kStationUrl);
  alarm.headers.userAgent = headerOf(file, kUserAgent);
  alarm.headers.referrer = headerOf(file, kReferrer);
  alarm.level = boundedInt(file, kLevel, 1, 100, alarm.level);
  alarm.riseSeconds =
      boundedInt(file, kRise, AlarmSetting::kMinRiseSeconds, AlarmSetting::kMaxRiseSeconds, alarm.riseSeconds);
  return data;
}

bool TimerSettings::write(const QString& path, const TimerSettingsData& data) {
  QSettings file(path, QSettings::IniFormat);
  file.setValue(kMinutes, data.sleep.minutes);
  file.setValue(kByClock, data.sleep.byClock);
  file.setValue(kClockTime, data.sleep.clockTime.toString(kTimeFormat));
  file.setValue(kFade, data.sleep.fadeSeconds);
  file.setValue(kQuit, data.sleep.quitWhenDone);
  file.setValue(kOn, data.alarm.on);
  file.setValue(kTime, data.alarm.time.toString(kTimeFormat));
  // value() on an out-of-range index gives an empty string, which read maps back to Once.
  file.setValue(kRepeat, kRepeatNames.value(static_cast<int>(data.alarm.repeat)));
  file.setValue(kStationName, data.alarm.stationName);
  file.setValue(kStationUrl, data.alarm.stationUrl);
  file.setValue(kUserAgent, data.alarm.headers.userAgent);
  file.setValue(kReferrer, data.alarm.headers.referrer);
  file.setValue(kLevel, data.alarm.level);
  file.setValue(kRise, data.alarm.riseSeconds);
  // sync() writes the file now, so status() reports how this write went.
  file.sync();
  return file.status() == QSettings::NoError;
}

void TimerSettings::load() {
  auto* watcher = new QFutureWatcher<TimerSettingsData>(this);
  connect(watcher, &QFutureWatcher<TimerSettingsData>::finished, this, [this, watcher] {
    // deleteLater only schedules the deletion, so result() below still reads a live watcher.
    watcher->deleteLater();
    Q_EMIT loaded(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run(&pool_, read, path_));
}

void TimerSettings::save(const TimerSettingsData& data) {
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
    watcher->deleteLater();
    if (!watcher->result()) {
      qCWarning(timersLog, "the timers' settings could not be saved to %s", qPrintable(path_));
      Q_EMIT saveFailed();
    }
  });
  // QtConcurrent::run copies the arguments, so the caller's data may change as soon as save
  // returns.
  watcher->setFuture(QtConcurrent::run(&pool_, write, path_, data));
}
