#include "stations/KnownHeaders.h"

#include <QUrl>

#include "settings/SafeFile.h"
#include "stations/DirectoryCache.h"
#include "stations/ExtM3u.h"
#include "stations/Favourites.h"

namespace stations {
namespace {

// The favourites keep each address fully encoded, and so does the TV cache; a locator
// typed by hand may not be, so both sides are compared in that form.
QString normalised(const QString& address) { return QUrl(address.trimmed()).toString(QUrl::FullyEncoded); }

bool named(const EntryHeaders& headers) { return !headers.userAgent.isEmpty() || !headers.referrer.isEmpty(); }

EntryHeaders fromFavourites(const QString& locator, const QString& file) {
  const safefile::Contents contents = safefile::read(file);
  if (contents.state != safefile::Contents::State::read) return {};
  const QList<M3uEntry> entries = parseM3u(contents.bytes, Favourites::kMaxCount).value_or(QList<M3uEntry>());
  for (const M3uEntry& entry : entries) {
    if (entry.options.isEmpty() && entry.attributes.isEmpty()) continue;
    if (normalised(entry.url) != locator) continue;
    const EntryHeaders headers = headersOf(entry);
    if (named(headers)) return headers;
  }
  return {};
}

EntryHeaders fromTvCache(const QString& locator, const QString& file) {
  const std::optional<DirectoryResult> cached = cache::loadStations(file);
  if (!cached) return {};
  for (const Station& station : cached->stations) {
    if (station.url == locator && (!station.userAgent.isEmpty() || !station.referrer.isEmpty()))
      return {station.userAgent, station.referrer};
  }
  return {};
}

}  // namespace

EntryHeaders knownHeaders(const QString& locator, const QString& favouritesFile, const QString& tvCacheFile) {
  const QString address = normalised(locator);
  if (address.isEmpty()) return {};
  const EntryHeaders favourite = fromFavourites(address, favouritesFile);
  if (named(favourite)) return favourite;
  return fromTvCache(address, tvCacheFile);
}

}  // namespace stations
