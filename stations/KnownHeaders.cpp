/*
 * Looks up the user agent and referrer known for a locator: first among the favourites, read as
 * M3U, then among the stations in the TV directory's cache. Each file is turned into a hash from
 * fully encoded address to headers, and that hash is rebuilt only when the file's size or
 * modification time changes. find normalises the locator once, refreshes and checks the
 * favourites, and stats and reads the TV cache only on a miss. knownHeaders builds a fresh
 * KnownHeaders on each call, so nothing is kept from one call to the next.
 */
#include "stations/KnownHeaders.h"

#include <QFileInfo>
#include <QUrl>

#include <utility>

#include "settings/SafeFile.h"
#include "stations/DirectoryCache.h"
#include "stations/ExtM3u.h"
#include "stations/Favourites.h"

namespace stations {
namespace {

// The favourites keep each address fully encoded, and so does the TV cache; a locator
// typed by hand may not be, so both sides are compared in that form.
QString normalised(const QString& address) { return QUrl(address.trimmed()).toString(QUrl::FullyEncoded); }

// An entry counts only when it names at least one of the two, so an entry with both empty leaves
// room for a later entry with the same address.
bool named(const EntryHeaders& headers) { return !headers.userAgent.isEmpty() || !headers.referrer.isEmpty(); }

// Each address that names any headers, with the first entry's that does.
QHash<QString, EntryHeaders> favouritesByAddress(const QString& file) {
  QHash<QString, EntryHeaders> found;
  const safefile::Contents contents = safefile::read(file);
  if (contents.state != safefile::Contents::State::read) return found;
  // A file that parseM3u rejects gives an empty index, the same as a missing or unreadable one.
  const QList<M3uEntry> entries = parseM3u(contents.bytes, Favourites::kMaxCount).value_or(QList<M3uEntry>());
  for (const M3uEntry& entry : entries) {
    // An entry with neither options nor attributes is skipped before headersOf is called.
    if (entry.options.isEmpty() && entry.attributes.isEmpty()) continue;
    const EntryHeaders headers = headersOf(entry);
    const QString address = normalised(entry.url);
    // The contains check keeps the first naming entry for an address; later duplicates are
    // ignored.
    if (named(headers) && !found.contains(address)) found.insert(address, headers);
  }
  return found;
}

QHash<QString, EntryHeaders> tvCacheByAddress(const QString& file) {
  QHash<QString, EntryHeaders> found;
  const std::optional<DirectoryResult> cached = cache::loadStations(file);
  if (!cached) return found;
  for (const Station& station : cached->stations) {
    const EntryHeaders headers{station.userAgent, station.referrer};
    // The cached url is used as the key as stored, not passed through normalised.
    if (named(headers) && !found.contains(station.url)) found.insert(station.url, headers);
  }
  return found;
}

}  // namespace

KnownHeaders::KnownHeaders(QString favouritesFile, QString tvCacheFile) {
  favourites_.path = std::move(favouritesFile);
  tvCache_.path = std::move(tvCacheFile);
}

void KnownHeaders::refresh(Indexed& file, QHash<QString, EntryHeaders> (*read)(const QString& path)) {
  const QFileInfo info(file.path);
  // A missing file gets size -1 and a null time, the same values a fresh Indexed holds, so a file
  // missing from the start returns early and keeps its empty hash; a file that disappears later
  // changes size to -1 and has its hash cleared.
  const qint64 size = info.isFile() ? info.size() : -1;
  const QDateTime modified = info.isFile() ? info.lastModified() : QDateTime();
  if (size == file.size && modified == file.modified) return;
  file.size = size;
  file.modified = modified;
  file.byAddress = size >= 0 ? read(file.path) : QHash<QString, EntryHeaders>();
}

EntryHeaders KnownHeaders::find(const QString& locator) {
  const QString address = normalised(locator);
  // An empty or blank locator returns empty headers without touching either file.
  if (address.isEmpty()) return {};
  refresh(favourites_, favouritesByAddress);
  if (const auto it = favourites_.byAddress.constFind(address); it != favourites_.byAddress.cend()) return *it;
  refresh(tvCache_, tvCacheByAddress);
  return tvCache_.byAddress.value(address);
}

EntryHeaders knownHeaders(const QString& locator, const QString& favouritesFile, const QString& tvCacheFile) {
  // A throwaway instance: both stats, and any reads, happen again on every call.
  return KnownHeaders(favouritesFile, tvCacheFile).find(locator);
}

}  // namespace stations
