/*
 * Turns a fetched M3U playlist into cleaned TV stations and drives the fetch. load() marks the
 * object busy and hands DirectoryQuery the address list, a parser that calls stationsFromM3u on
 * the body, and the TV cache path. When the query finishes, busy is cleared and the result is
 * passed on unchanged through finished().
 */
#include "stations/TvPlaylist.h"

#include "stations/DirectoryCache.h"
#include "stations/DirectoryQuery.h"
#include "stations/EntryHeaders.h"
#include "stations/ExtM3u.h"
#include "stations/Sanitize.h"

namespace stations {

std::optional<QList<Station>> stationsFromM3u(const QByteArray& bytes, int maxStations) {
  // Entries with unplayable addresses are dropped, so read a few more than kept.
  const std::optional<QList<M3uEntry>> entries = parseM3u(bytes, 2 * maxStations);
  if (!entries) return std::nullopt;
  QList<Station> stations;
  for (const M3uEntry& entry : *entries) {
    if (stations.size() >= maxStations) break;
    Station raw;
    // The display text after the comma wins; tvg-name is used only when that text is empty.
    raw.name = entry.name.isEmpty() ? entry.attributes.value(QStringLiteral("tvg-name")) : entry.name;
    raw.url = entry.url;
    raw.tags = entry.attributes.value(QStringLiteral("group-title"));
    raw.logo = entry.attributes.value(QStringLiteral("tvg-logo"));
    const EntryHeaders headers = headersOf(entry);
    raw.userAgent = headers.userAgent;
    raw.referrer = headers.referrer;
    if (const std::optional<Station> station = cleanStation(raw)) stations.append(*station);
  }
  // Duplicates are removed after the cap, so the result can be shorter than maxStations: with
  // maxStations 3 and two of the three kept entries sharing an address, 2 stations come back.
  return withoutDuplicates(stations);
}

}  // namespace stations

using namespace stations;

TvPlaylist::TvPlaylist(QNetworkAccessManager* network, const QUrl& address, QObject* parent)
    : QObject(parent), address_(address), query_(new DirectoryQuery(network, this)) {
  connect(query_, &DirectoryQuery::finished, this, [this](const DirectoryResult& result) {
    // Busy is cleared before the result is emitted, so a slot connected to finished() sees
    // isBusy() false and may call load() again.
    setBusy(false);
    Q_EMIT finished(result);
  });
}

TvPlaylist::~TvPlaylist() = default;

void TvPlaylist::setTimeout(int ms) { query_->setTimeout(ms); }

void TvPlaylist::load() {
  setBusy(true);
  const QString scheme = address_.scheme();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  // Only an absolute http(s) address with a host is fetched; an rtsp, file or hostless address
  // gives the query an empty address list.
  const QList<QUrl> addresses =
      address_.isValid() && !address_.host().isEmpty() && web ? QList<QUrl>{address_} : QList<QUrl>{};
  query_->ask(
      addresses, [](const QByteArray& body) { return stationsFromM3u(body, kMaxStations); }, cache::tvPath());
}

void TvPlaylist::setBusy(bool busy) {
  // busyChanged is emitted only on a real change: a second load() while busy emits nothing.
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}
