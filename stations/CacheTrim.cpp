/*
 * Trims the cache folder in two passes, first logos and then search answers, each listed oldest
 * first by modification time. trimFiles deletes whatever is past the age limit, then deletes the
 * oldest of the rest until the total fits. Protected paths count towards the total but are never
 * deleted.
 */
#include "stations/CacheTrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <atomic>

#include "platform/Log.h"
#include "stations/DirectoryCache.h"

namespace stations::cache {
namespace {

// Removes, from files sorted oldest first, those older than oldestAllowed, then the
// oldest until all fit in maxBytes; the kept paths count towards the size but are
// never removed.
void trimFiles(const QFileInfoList& oldestFirst, const QSet<QString>& kept, qint64 maxBytes,
               const QDateTime& oldestAllowed) {
  QFileInfoList removable;
  qint64 total = 0;
  for (const QFileInfo& file : oldestFirst) {
    if (kept.contains(file.absoluteFilePath())) {
      total += file.size();
    } else if (file.lastModified() < oldestAllowed) {
      QFile::remove(file.absoluteFilePath());
    } else {
      removable.append(file);
      total += file.size();
    }
  }
  for (const QFileInfo& file : std::as_const(removable)) {
    // Example: limit 20 MiB, total 23 MiB, oldest removable files of 2 and 2 MiB; both go, leaving
    // 19 MiB. Kept files alone can hold the total above the limit.
    if (total <= maxBytes) break;
    if (QFile::remove(file.absoluteFilePath())) total -= file.size();
  }
}

QFileInfoList oldestFirst(const QString& folderPath, const QString& pattern) {
  return QDir(folderPath).entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
}

}  // namespace

void trim(const Limits& limits, const QDateTime& now) {
  const QString base = folder();
  trimFiles(oldestFirst(base + QStringLiteral("/logos"), QStringLiteral("*.png")), {}, limits.logoBytes,
            now.addDays(-limits.logoDays));

  const QFileInfoList answers = oldestFirst(base, QStringLiteral("radio-*.json"));
  QSet<QString> kept;
  for (const QString& path : {tvPath(), radioPath(QString(), false), radioPath(QString(), true)})
    kept.insert(QFileInfo(path).absoluteFilePath());
  // The list is oldest first, so last() is the newest answer, whichever search it came from.
  if (!answers.isEmpty()) kept.insert(answers.last().absoluteFilePath());  // the answer written last
  trimFiles(answers, kept, limits.answerBytes, now.addDays(-limits.answerDays));
}

void trimOnceInBackground() {
  // exchange returns the previous value, so only one caller sees false even when threads race.
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  QThreadPool::globalInstance()->start([] {
    qCDebug(stationsLog) << "trimming the cache";
    trim(Limits(), QDateTime::currentDateTimeUtc());
  });
}

}  // namespace stations::cache
