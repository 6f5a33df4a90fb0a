/*
 * Keeps the scheduled recording, as a ScheduleKept, in an INI file read and written through
 * QSettings, with the plan under "Schedule" keys and the station played before under "Earlier"
 * keys. The static read() and write() do the file work itself. load() and save() post them to
 * pool_, whose single thread runs them in the order they were posted, and a QFutureWatcher carries
 * each result back to this object's thread as loaded() or saveFailed(). read() checks every value
 * it takes in, and a plan that fails any check comes back as an empty ScheduleKept.
 */
#include "recording/ScheduleFile.h"

#include <QFutureWatcher>
#include <QSettings>
#include <QtConcurrent>

#include "platform/Log.h"

namespace recording {

const QString ScheduleFile::kFileName = QStringLiteral("schedule.ini");

namespace {

constexpr int kMaxTextChars = 4096;  // a name or an address longer than this is not the program's

const QString kName = QStringLiteral("Schedule/StationName");
const QString kUrl = QStringLiteral("Schedule/StationUrl");
const QString kUserAgent = QStringLiteral("Schedule/UserAgent");
const QString kReferrer = QStringLiteral("Schedule/Referrer");
const QString kEncoding = QStringLiteral("Schedule/TitleEncoding");
const QString kStart = QStringLiteral("Schedule/Start");
const QString kMinutes = QStringLiteral("Schedule/Minutes");
const QString kBegun = QStringLiteral("Schedule/Begun");
const QString kEarlierPlayed = QStringLiteral("Earlier/Played");
const QString kEarlierName = QStringLiteral("Earlier/StationName");
const QString kEarlierUrl = QStringLiteral("Earlier/StationUrl");
const QString kEarlierUserAgent = QStringLiteral("Earlier/UserAgent");
const QString kEarlierReferrer = QStringLiteral("Earlier/Referrer");
const QString kEarlierEncoding = QStringLiteral("Earlier/TitleEncoding");

QString textOf(const QSettings& file, const QString& key) {
  const QString text = file.value(key).toString();
  // Over-long text is dropped, not cut: a stored 5000-character name reads as empty.
  return text.size() <= kMaxTextChars ? text : QString();
}

QString headerOf(const QSettings& file, const QString& key) {
  const QString value = textOf(file, key);
  // A header value must also pass isSafeValue, and one that fails becomes empty; the rest of the
  // station is still kept.
  return StreamHeaders::isSafeValue(value) ? value : QString();
}

StationChoice stationOf(const QSettings& file, const QString& name, const QString& url, const QString& userAgent,
                        const QString& referrer, const QString& encoding) {
  StationChoice station;
  station.name = textOf(file, name);
  station.locator = textOf(file, url);
  station.headers.userAgent = headerOf(file, userAgent);
  station.headers.referrer = headerOf(file, referrer);
  station.titleEncoding = titles::fromName(textOf(file, encoding));
  return station;
}

void putStation(QSettings& file, const StationChoice& station, const QString& name, const QString& url,
                const QString& userAgent, const QString& referrer, const QString& encoding) {
  file.setValue(name, station.name);
  file.setValue(url, station.locator);
  file.setValue(userAgent, station.headers.userAgent);
  file.setValue(referrer, station.headers.referrer);
  file.setValue(encoding, titles::nameOf(station.titleEncoding));
}

}  // namespace

ScheduleFile::ScheduleFile(const QString& dataFolder, QObject* parent)
    : QObject(parent), path_(dataFolder + kFileName) {
  // With one thread, a load() posted after a save() reads what that save wrote.
  pool_.setMaxThreadCount(1);
}

// A save still queued or running completes before the object and its path go away.
ScheduleFile::~ScheduleFile() { pool_.waitForDone(); }

void ScheduleFile::waitForWrites() { pool_.waitForDone(); }

ScheduleKept ScheduleFile::read(const QString& path) {
  const QSettings file(path, QSettings::IniFormat);
  ScheduleKept kept;
  ScheduledRecording& plan = kept.plan;
  plan.station = stationOf(file, kName, kUrl, kUserAgent, kReferrer, kEncoding);
  plan.start = QDateTime::fromString(textOf(file, kStart), Qt::ISODate);
  bool ok = false;
  plan.minutes = file.value(kMinutes).toInt(&ok);
  // Minutes must parse as an integer in 1..kMaxMinutes: "0", "abc" or a missing key all give an
  // empty ScheduleKept, as does a plan that isSet() rejects.
  if (!ok || plan.minutes < 1 || plan.minutes > ScheduledRecording::kMaxMinutes || !plan.isSet())
    return {};  // nothing planned, or nothing the program wrote
  // Begun and the earlier station are read only once the plan itself has passed.
  kept.begun = file.value(kBegun, false).toBool();
  if (kept.begun) {
    kept.earlierPlayed = file.value(kEarlierPlayed, false).toBool();
    if (kept.earlierPlayed)
      kept.earlier = stationOf(file, kEarlierName, kEarlierUrl, kEarlierUserAgent, kEarlierReferrer, kEarlierEncoding);
    // An earlier station with no locator cannot be gone back to: nothing played, then.
    if (kept.earlier.locator.isEmpty()) kept.earlierPlayed = false;
  }
  return kept;
}

bool ScheduleFile::write(const QString& path, const ScheduleKept& kept) {
  QSettings file(path, QSettings::IniFormat);
  // Clearing first drops keys left from an earlier plan, such as an Earlier group. With no plan
  // set the file ends up empty, and read() then finds no minutes and returns nothing planned.
  file.clear();
  if (kept.plan.isSet()) {
    putStation(file, kept.plan.station, kName, kUrl, kUserAgent, kReferrer, kEncoding);
    // Stored in UTC, so the ISO text does not depend on the local zone at the time of writing.
    file.setValue(kStart, kept.plan.start.toUTC().toString(Qt::ISODate));
    file.setValue(kMinutes, kept.plan.minutes);
    file.setValue(kBegun, kept.begun);
    if (kept.begun) {
      file.setValue(kEarlierPlayed, kept.earlierPlayed);
      if (kept.earlierPlayed)
        putStation(file, kept.earlier, kEarlierName, kEarlierUrl, kEarlierUserAgent, kEarlierReferrer,
                   kEarlierEncoding);
    }
  }
  // Syncing here makes status() report this write's outcome, not a later implicit save.
  file.sync();
  return file.status() == QSettings::NoError;
}

void ScheduleFile::load() {
  auto* watcher = new QFutureWatcher<ScheduleKept>(this);
  connect(watcher, &QFutureWatcher<ScheduleKept>::finished, this, [this, watcher] {
    watcher->deleteLater();
    // deleteLater defers deletion, so the watcher's result can still be read here.
    Q_EMIT loaded(watcher->result());
  });
  // QtConcurrent::run copies path_ into the task, so the worker thread does not read the member.
  watcher->setFuture(QtConcurrent::run(&pool_, read, path_));
}

void ScheduleFile::save(const ScheduleKept& kept) {
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
    watcher->deleteLater();
    if (!watcher->result()) {
      qCWarning(recordingLog, "the recording schedule could not be saved to %s", qPrintable(path_));
      Q_EMIT saveFailed();
    }
  });
  // kept is copied into the task, so the caller may change or drop its own value at once.
  watcher->setFuture(QtConcurrent::run(&pool_, write, path_, kept));
}

}  // namespace recording
