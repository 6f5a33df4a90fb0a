#include "stations/TvPlaylist.h"

#include <QNetworkAccessManager>

#include "stations/Background.h"
#include "stations/DirectoryCache.h"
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
    raw.name = entry.name.isEmpty() ? entry.attributes.value(QStringLiteral("tvg-name")) : entry.name;
    raw.url = entry.url;
    raw.tags = entry.attributes.value(QStringLiteral("group-title"));
    raw.logo = entry.attributes.value(QStringLiteral("tvg-logo"));
    const EntryHeaders headers = headersOf(entry);
    raw.userAgent = headers.userAgent;
    raw.referrer = headers.referrer;
    if (const std::optional<Station> station = cleanStation(raw)) stations.append(*station);
  }
  return withoutDuplicates(stations);
}

}  // namespace stations

using namespace stations;

TvPlaylist::TvPlaylist(QObject* parent) : QObject(parent) {}

TvPlaylist::~TvPlaylist() { delete fetch_; }

QUrl TvPlaylist::address() {
  const QString configured = qEnvironmentVariable("KVELORA_TV_PLAYLIST").trimmed();
  return QUrl(configured.isEmpty() ? QString::fromLatin1(kDefaultTvPlaylist) : configured);
}

void TvPlaylist::load() {
  ++generation_;
  delete fetch_;
  setBusy(true);
  const QUrl url = address();
  const QString scheme = url.scheme();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    fallBackToCache(failureText(FetchFailure::noServer));
    return;
  }
  if (!network_) network_ = new QNetworkAccessManager(this);
  fetch_ = new DirectoryFetch(network_, url, timeoutMs_, kMaxResponseBytes, this);
  connect(fetch_, &DirectoryFetch::finished, this, &TvPlaylist::fetched);
}

void TvPlaylist::fetched(const FetchOutcome& outcome) {
  fetch_->deleteLater();
  fetch_ = nullptr;
  if (outcome.failure != FetchFailure::none) {
    fallBackToCache(failureText(outcome.failure, outcome.httpStatus));
    return;
  }
  const quint64 generation = generation_;
  const QString cachePath = cache::tvPath();
  const QDateTime fetchedAt = QDateTime::currentDateTimeUtc();
  inBackground(
      this,
      [body = outcome.body, cachePath, fetchedAt] {
        std::optional<QList<Station>> stations = stationsFromM3u(body, kMaxStations);
        if (stations) cache::saveStations(cachePath, *stations, fetchedAt);
        return stations;
      },
      [this, generation, fetchedAt](const std::optional<QList<Station>>& stations) {
        if (generation != generation_) return;
        if (!stations) {
          fallBackToCache(failureText(FetchFailure::badData));
          return;
        }
        DirectoryResult result;
        result.stations = *stations;
        result.fetchedAt = fetchedAt;
        deliver(generation, result);
      });
}

void TvPlaylist::fallBackToCache(const QString& error) {
  const quint64 generation = generation_;
  inBackground(
      this, [cachePath = cache::tvPath()] { return cache::loadStations(cachePath); },
      [this, generation, error](const std::optional<DirectoryResult>& cached) {
        DirectoryResult result = cached.value_or(DirectoryResult{});
        result.error = error;
        deliver(generation, result);
      });
}

void TvPlaylist::deliver(quint64 generation, const DirectoryResult& result) {
  if (generation != generation_) return;
  setBusy(false);
  Q_EMIT finished(result);
}

void TvPlaylist::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}
