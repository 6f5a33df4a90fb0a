#include "stations/LogoLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QUrl>

#include "stations/Background.h"
#include "stations/DirectoryCache.h"
#include "stations/DirectoryNetwork.h"

namespace stations {
namespace {

constexpr int kRunningAtOnce = 4;
constexpr int kMaxSourceSide = 4096;

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QImage logoFromBytes(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(64);  // MB; the side check below already bounds real pictures
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSourceSide || size.height() > kMaxSourceSide) return QImage();
  const QSize scaled = size.scaled(kLogoSide, kLogoSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  if (reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(scaled);
  const QImage decoded = reader.read();
  if (decoded.isNull()) return QImage();
  QImage logo(kLogoSide, kLogoSide, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QImage fitted =
      decoded.size() == scaled ? decoded : decoded.scaled(scaled, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage((kLogoSide - fitted.width()) / 2, (kLogoSide - fitted.height()) / 2, fitted);
  painter.end();
  return logo;
}

}  // namespace stations

using namespace stations;

LogoLoader::LogoLoader(QObject* parent) : QObject(parent) {}

void LogoLoader::request(const QString& url) {
  if (url.isEmpty() || seen_.contains(url)) return;
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return;
  seen_.insert(url);
  queue_.append(url);
  startNext();
}

void LogoLoader::clearQueue() {
  for (const QString& url : std::as_const(queue_)) seen_.remove(url);
  queue_.clear();
}

// First the disk cache, then the network.
void LogoLoader::startNext() {
  while (running_ < kRunningAtOnce && !queue_.isEmpty()) {
    const QString url = queue_.takeFirst();
    ++running_;
    inBackground(
        this,
        [path = cache::logoPath(url)] {
          const std::optional<QByteArray> bytes = cache::loadBytes(path, kMaxLogoBytes);
          return bytes ? logoFromBytes(*bytes) : QImage();
        },
        [this, url](const QImage& cached) {
          if (!cached.isNull())
            finishOne(url, cached);
          else
            fetchFromNetwork(url);
        });
  }
}

void LogoLoader::fetchFromNetwork(const QString& url) {
  if (!network_) network_ = new QNetworkAccessManager(this);
  auto* fetch = new DirectoryFetch(network_, QUrl(url), timeoutMs_, kMaxLogoBytes, this);
  connect(fetch, &DirectoryFetch::finished, this, [this, fetch, url](const FetchOutcome& outcome) {
    fetch->deleteLater();
    if (outcome.failure != FetchFailure::none) {
      finishOne(url, QImage());
      return;
    }
    inBackground(
        this,
        [bytes = outcome.body, path = cache::logoPath(url)] {
          const QImage logo = logoFromBytes(bytes);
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
