/*
 * Runs one directory question: each address is asked in turn through a DirectoryFetch, the next
 * only when worthAnotherServer() allows it, the first answer is parsed and cached on a worker
 * thread, and otherwise the cached stations are loaded and delivered with the failure. generation_
 * is read when background work starts and compared when its result returns, so a later ask() drops
 * every earlier result. fetch_ holds at most one fetch at a time.
 */
#include "stations/DirectoryQuery.h"

#include <utility>

#include "stations/Background.h"
#include "stations/DirectoryCache.h"

namespace stations {

DirectoryQuery::DirectoryQuery(QNetworkAccessManager* network, QObject* parent) : QObject(parent), network_(network) {}

// A deleted fetch cancels without emitting finished(); fetch_ is null when no fetch is under way.
DirectoryQuery::~DirectoryQuery() { delete fetch_; }

void DirectoryQuery::ask(const QList<QUrl>& addresses, Parse parse, const QString& cachePath) {
  // The generation is bumped before anything else so that callbacks from the previous ask, still
  // queued, see a newer value and return.
  ++generation_;
  delete fetch_;
  addresses_ = addresses;
  parse_ = std::move(parse);
  cachePath_ = cachePath;
  if (addresses_.isEmpty()) {
    fallBackToCache(FetchFailure::noServer, 0, -1);
    return;
  }
  fetchFrom(0);
}

void DirectoryQuery::fetchFrom(int index) {
  fetch_ = new DirectoryFetch(network_, addresses_[index], timeoutMs_, kMaxResponseBytes, this);
  connect(fetch_, &DirectoryFetch::finished, this,
          [this, index](const FetchOutcome& outcome) { fetched(index, outcome); });
}

void DirectoryQuery::fetched(int index, const FetchOutcome& outcome) {
  // deleteLater rather than delete, because this runs inside the fetch's own finished() emission.
  fetch_->deleteLater();
  fetch_ = nullptr;
  if (outcome.failure != FetchFailure::none) {
    const bool another = worthAnotherServer(outcome.failure, outcome.httpStatus);
    // With three addresses, a retryable failure at index 2 has no next address and falls back with
    // answeredBy -1.
    if (another && index + 1 < addresses_.size()) {
      fetchFrom(index + 1);
      return;
    }
    // A server that answered with an error it would give again did answer.
    fallBackToCache(outcome.failure, outcome.httpStatus, another ? -1 : index);
    return;
  }
  const quint64 generation = generation_;
  const QDateTime fetchedAt = QDateTime::currentDateTimeUtc();
  inBackground(
      this,
      [body = outcome.body, parse = parse_, cachePath = cachePath_, fetchedAt] {
        std::optional<QList<Station>> stations = parse(body);
        // The cache is written only when the parse succeeded, so an answer that is not the
        // directory's never replaces what is kept.
        if (stations) cache::saveStations(cachePath, *stations, fetchedAt);
        return stations;
      },
      [this, generation, fetchedAt, index](const std::optional<QList<Station>>& stations) {
        if (generation != generation_) return;
        if (!stations) {
          // The server did answer, only with bytes the parse refused, so its index is reported.
          fallBackToCache(FetchFailure::badData, 0, index);
          return;
        }
        DirectoryResult result;
        result.stations = *stations;
        result.fetchedAt = fetchedAt;
        Q_EMIT finished(result, index);
      });
}

void DirectoryQuery::fallBackToCache(FetchFailure failure, int httpStatus, int answeredBy) {
  const quint64 generation = generation_;
  inBackground(
      this, [cachePath = cachePath_] { return cache::loadStations(cachePath); },
      [this, generation, failure, httpStatus, answeredBy](const std::optional<DirectoryResult>& cached) {
        if (generation != generation_) return;
        // With nothing cached, the result carries only the failure and HTTP status.
        DirectoryResult result = cached.value_or(DirectoryResult{});
        result.failure = failure;
        result.httpStatus = httpStatus;
        Q_EMIT finished(result, answeredBy);
      });
}

}  // namespace stations
