/*
 * Keeps the matches in memory on the GUI thread and does the file work on worker threads: the
 * constructor reads the file in the background, and each change saves a snapshot of the whole
 * list. Until the read returns, changes go only to memory and their keys into changed_; the merge
 * then lets those changes win over the file's rows and saves once if there were any. Saves run on
 * a one-thread pool, so they end in the order they were asked for.
 */
#include "stations/RowMatches.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <algorithm>

#include "stations/Background.h"
#include "stations/DirectoryCache.h"
#include "stations/Sanitize.h"

namespace stations {
namespace {

// The saves, one at a time in the order they were asked for, so the last one wins.
QThreadPool* savePool() {
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;  // lives to the end of the program, as the global pool does
    p->setMaxThreadCount(1);
    return p;
  }();
  return pool;
}

std::optional<RowMatch> matchFrom(const QJsonObject& o, const QDateTime& now) {
  RowMatch match;
  match.list = o.value(QStringLiteral("list")).toString();
  if (match.list != QLatin1String("radio") && match.list != QLatin1String("tv")) return std::nullopt;
  match.label = o.value(QStringLiteral("label")).toString();
  match.rowTarget = o.value(QStringLiteral("row")).toString();
  if (match.label.isEmpty() || match.label.size() > kMaxNameChars || match.rowTarget.size() > kMaxUrlChars)
    return std::nullopt;
  // Times are stored in UTC with milliseconds; a missing or malformed string gives an invalid time
  // and the entry is dropped, as is one more than a minute ahead of now.
  match.madeAt = QDateTime::fromString(o.value(QStringLiteral("madeAt")).toString(), Qt::ISODateWithMs).toUTC();
  if (!match.madeAt.isValid() || match.madeAt > now.addSecs(60)) return std::nullopt;
  Station raw;
  raw.name = o.value(QStringLiteral("name")).toString();
  raw.url = o.value(QStringLiteral("url")).toString();
  raw.id = o.value(QStringLiteral("id")).toString();
  raw.userAgent = o.value(QStringLiteral("userAgent")).toString();
  raw.referrer = o.value(QStringLiteral("referrer")).toString();
  // A kept station goes through the same cleanStation() as a directory's, and an entry whose
  // address fails it is dropped.
  const std::optional<Station> station = cleanStation(raw);
  if (!station) return std::nullopt;
  match.station = *station;
  return match;
}

}  // namespace

QString rowMatchesPath() { return cache::folder() + QStringLiteral("/row-matches.json"); }

QList<RowMatch> loadRowMatches(const QString& path, const QDateTime& now) {
  const std::optional<QByteArray> bytes = cache::loadBytes(path, kMaxRowMatchesBytes);
  if (!bytes) return {};
  const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(*bytes).toUtf8());
  QList<RowMatch> matches;
  for (const QJsonValue& value : document.object().value(QStringLiteral("matches")).toArray()) {
    if (const std::optional<RowMatch> match = matchFrom(value.toObject(), now)) matches.append(*match);
  }
  // A stable sort by madeAt keeps the file's order for equal times; cutting from the front then
  // drops the oldest, so 305 entries read leave the newest 300.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const RowMatch& a, const RowMatch& b) { return a.madeAt < b.madeAt; });
  if (matches.size() > kMaxRowMatches) matches.remove(0, matches.size() - kMaxRowMatches);
  return matches;
}

bool saveRowMatches(const QString& path, const QList<RowMatch>& matches) {
  QJsonArray list;
  for (const RowMatch& m : matches) {
    list.append(QJsonObject{{QStringLiteral("list"), m.list},
                            {QStringLiteral("label"), m.label},
                            {QStringLiteral("row"), m.rowTarget},
                            {QStringLiteral("name"), m.station.name},
                            {QStringLiteral("url"), m.station.url},
                            {QStringLiteral("id"), m.station.id},
                            {QStringLiteral("userAgent"), m.station.userAgent},
                            {QStringLiteral("referrer"), m.station.referrer},
                            {QStringLiteral("madeAt"), m.madeAt.toUTC().toString(Qt::ISODateWithMs)}});
  }
  return cache::saveBytes(path, QJsonDocument(QJsonObject{{QStringLiteral("matches"), list}}).toJson());
}

}  // namespace stations

using namespace stations;

RowMatches::RowMatches(const QString& path, QObject* parent) : QObject(parent), path_(path) {
  inBackground(
      this, [path] { return loadRowMatches(path, QDateTime::currentDateTimeUtc()); },
      [this](const QList<RowMatch>& read) {
        // File rows for keys changed before the read are left out, and the in-memory matches,
        // being newer, go after them, so the newest stay last.
        QList<RowMatch> merged;
        for (const RowMatch& m : read)
          if (!changed_.contains(keyOf(m.list, m.label, m.rowTarget))) merged.append(m);
        merged += matches_;
        matches_ = merged;
        loaded_ = true;
        const bool changed = !changed_.isEmpty();
        changed_.clear();
        // Saves only when something changed during loading; until now save() returned early on
        // loaded_.
        if (changed) save();
        Q_EMIT loaded();
      });
}

QString RowMatches::keyOf(const QString& list, const QString& label, const QString& rowTarget) {
  return list + QLatin1Char('\n') + label + QLatin1Char('\n') + rowTarget;
}

std::optional<Station> RowMatches::find(const QString& list, const QString& label, const QString& rowTarget) const {
  // A match exactly kMaxRowMatchAgeDays old still counts; the first fitting match in list order is
  // returned.
  const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-kMaxRowMatchAgeDays);
  for (const RowMatch& m : matches_)
    if (m.list == list && m.label == label && m.rowTarget == rowTarget && m.madeAt >= oldest) return m.station;
  return std::nullopt;
}

void RowMatches::keep(const QString& list, const QString& label, const QString& rowTarget, const Station& station) {
  const QString key = keyOf(list, label, rowTarget);
  matches_.removeIf([&](const RowMatch& m) { return keyOf(m.list, m.label, m.rowTarget) == key; });
  matches_.append({list, label, rowTarget, station, QDateTime::currentDateTimeUtc()});
  // The front is the oldest, since each new match is appended last.
  if (matches_.size() > kMaxRowMatches) matches_.removeFirst();
  if (!loaded_) changed_.insert(key);
  save();
}

void RowMatches::forget(const QString& list, const QString& label, const QString& rowTarget) {
  const QString key = keyOf(list, label, rowTarget);
  const qsizetype removed =
      matches_.removeIf([&](const RowMatch& m) { return keyOf(m.list, m.label, m.rowTarget) == key; });
  if (!loaded_) changed_.insert(key);
  // Before loading, the key is recorded even when nothing was removed, so the merge drops the
  // file's entry for the row; save() returns early then.
  if (removed > 0 || !loaded_) save();
}

void RowMatches::save() {
  if (!loaded_) return;  // saved once the file is read and merged
  inBackground(
      this, savePool(), [path = path_, matches = matches_] { return saveRowMatches(path, matches); },
      [this](bool) { Q_EMIT saved(); });
}
