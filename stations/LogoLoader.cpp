/*
 * Fetches station logos on request, at most kRunningAtOnce at a time, the rest queued in order.
 * Each turn first reads the disk cache and decodes it on a two-thread pool; on a miss, a
 * PublicFetch gets the bytes, which are decoded on the same pool and saved back as PNG. seen_
 * stops a url from being tried twice, running_ counts taken turns, and generation_ lets clearQueue
 * drop disk look-ups that are still under way. A turn is given back by finishOne, by a dropped
 * disk look-up, or by clearQueue for an aborted fetch.
 */
#include "stations/LogoLoader.h"

#include <QBuffer>
#include <QThreadPool>

#include "stations/Background.h"
#include "stations/DirectoryCache.h"
#include "stations/DirectoryNetwork.h"
#include "stations/PublicFetch.h"

namespace {

// Bounds running_: a turn lasts from the disk look-up through any network fetch and decode.
constexpr int kRunningAtOnce = 4;

// Logo decoding and the logo cache's disk work: two threads, apart from Qt's pool,
// where the directories' answers are parsed.
struct LogoPool : QThreadPool {
  LogoPool() { setMaxThreadCount(2); }
};
// Created on first use and shared by every LogoLoader.
Q_GLOBAL_STATIC(LogoPool, logoPool)

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The disk cache holds this PNG of the finished square, not the fetched bytes; it is sniffed and
  // decoded again when read back.
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

using namespace stations;

LogoLoader::LogoLoader(QNetworkAccessManager* network, QList<QUrl> trustedOrigins, QObject* parent)
    : QObject(parent), trusted_(std::move(trustedOrigins)), network_(network) {}

void LogoLoader::request(const QString& url) {
  // Urls that fail the checks below are never put in seen_, so they are checked again on each
  // request, but never queued.
  if (url.isEmpty() || seen_.contains(url)) return;
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return;
  // Only clearQueue or a dropped disk look-up takes a url out of seen_, so a logo that failed is
  // not tried again.
  seen_.insert(url);
  queue_.append(url);
  startNext();
}

void LogoLoader::clearQueue() {
  ++generation_;
  for (const QString& url : std::as_const(queue_)) seen_.remove(url);
  queue_.clear();
  for (auto it = fetching_.cbegin(); it != fetching_.cend(); ++it) {
    // A deleted PublicFetch never emits finished, so its lambda will not give the turn back; that
    // is done here.
    delete it.value();  // aborts the lookup or the transfer quietly
    seen_.remove(it.key());
    --running_;
  }
  fetching_.clear();
}

// First the disk cache, then the network.
void LogoLoader::startNext() {
  while (running_ < kRunningAtOnce && !queue_.isEmpty()) {
    const QString url = queue_.takeFirst();
    ++running_;
    inBackground(
        this, logoPool(),
        [path = cache::logoPath(url)] {
          const std::optional<QByteArray> bytes = cache::loadBytes(path, kMaxLogoBytes);
          // Bytes past kMaxLogoBytes or ones that do not decode count as a miss and go to the
          // network.
          return bytes ? logoFromBytes(*bytes) : QImage();
        },
        [this, url, generation = generation_](const QImage& cached) {
          if (!cached.isNull()) {
            finishOne(url, cached);
          } else if (generation != generation_) {  // asked for by a list no longer shown
            --running_;
            seen_.remove(url);
            startNext();
          } else {
            fetchFromNetwork(url);
          }
        });
  }
}

void LogoLoader::fetchFromNetwork(const QString& url) {
  auto* fetch = new PublicFetch(network_, QUrl(url), trusted_, timeoutMs_, kMaxLogoBytes, this);
  fetching_.insert(url, fetch);
  connect(fetch, &PublicFetch::finished, this, [this, fetch, url](const FetchOutcome& outcome) {
    fetching_.remove(url);
    fetch->deleteLater();
    // Any failure, or an HTTP status of 300 and up, counts as no logo.
    if (outcome.failure != FetchFailure::none || outcome.httpStatus >= 300) {
      finishOne(url, QImage());
      return;
    }
    inBackground(
        this, logoPool(),
        [bytes = outcome.body, path = cache::logoPath(url)] {
          const QImage logo = logoFromBytes(bytes);
          // Only a decoded logo is saved, so a bad answer is fetched afresh next time it is asked
          // for.
          if (!logo.isNull()) cache::saveBytes(path, pngOf(logo));
          return logo;
        },
        [this, url](const QImage& logo) { finishOne(url, logo); });
  });
}

void LogoLoader::finishOne(const QString& url, const QImage& logo) {
  --running_;
  if (logo.isNull())
    Q_EMIT failed(url);
  else
    Q_EMIT loaded(url, logo);
  startNext();
}
