#include "stations/RadioBrowser.h"

#include <QDnsLookup>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "stations/Background.h"
#include "stations/DirectoryCache.h"
#include "stations/Sanitize.h"

namespace stations {
namespace {

constexpr int kSearchLimit = 500;
constexpr int kMaxQueryChars = 200;

struct Parsed {
  std::optional<QList<Station>> stations;
};

}  // namespace

std::optional<QList<Station>> parseRadioBrowserJson(const QByteArray& bytes, int maxStations) {
  // Qt's JSON reader refuses a whole document over one bad UTF-8 sequence: replace them first.
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  QList<Station> stations;
  for (const QJsonValue& value : document.array()) {
    if (stations.size() >= maxStations) break;
    const QJsonObject o = value.toObject();
    const QJsonValue check = o.value(QStringLiteral("lastcheckok"));
    if (check.isDouble() && check.toInt() == 0) continue;
    Station raw;
    raw.name = o.value(QStringLiteral("name")).toString();
    raw.tags = o.value(QStringLiteral("tags")).toString();
    raw.codec = o.value(QStringLiteral("codec")).toString();
    raw.bitrate = o.value(QStringLiteral("bitrate")).toInt();
    raw.logo = o.value(QStringLiteral("favicon")).toString();
    raw.id = o.value(QStringLiteral("stationuuid")).toString();
    // The resolved address when it is usable, else the one the station's owner gave.
    raw.url = o.value(QStringLiteral("url_resolved")).toString();
    std::optional<Station> station = cleanStation(raw);
    if (!station) {
      raw.url = o.value(QStringLiteral("url")).toString();
      station = cleanStation(raw);
    }
    if (station) stations.append(*station);
  }
  return withoutDuplicates(stations);
}

QStringList radioBrowserServers(const QStringList& srvTargets, const QString& fallback) {
  QStringList servers;
  for (QString target : srvTargets) {
    while (target.endsWith(QLatin1Char('.'))) target.chop(1);
    if (target.isEmpty() || target.size() > 253) continue;
    const QUrl url(QStringLiteral("https://") + target, QUrl::StrictMode);
    if (!url.isValid() || url.host() != target.toLower() || !url.path().isEmpty()) continue;
    if (!servers.contains(url.toString())) servers.append(url.toString());
  }
  // Radio Browser asks clients to spread their load: the servers in random order.
  std::shuffle(servers.begin(), servers.end(), *QRandomGenerator::global());
  if (servers.isEmpty()) servers.append(fallback);
  return servers;
}

}  // namespace stations

using namespace stations;

namespace {

// The DNS SRV lookup of Radio Browser's servers; the lookup goes with the context.
void lookUpSrv(QObject* context, std::function<void(const QStringList&)> done) {
  auto* lookup = new QDnsLookup(QDnsLookup::SRV, QStringLiteral("_api._tcp.radio-browser.info"), context);
  QObject::connect(lookup, &QDnsLookup::finished, context, [lookup, done = std::move(done)] {
    QStringList targets;
    if (lookup->error() == QDnsLookup::NoError) {
      for (const QDnsServiceRecord& record : lookup->serviceRecords()) targets.append(record.target());
    } else {
      qCDebug(stationsLog) << "no Radio Browser servers by SRV:" << lookup->errorString();
    }
    lookup->deleteLater();
    done(targets);
  });
  lookup->lookup();
}

}  // namespace

RadioBrowser::RadioBrowser(QObject* parent) : QObject(parent) {}

void RadioBrowser::setServerLookup(ServerLookup lookup, const QString& fallback) {
  lookup_ = std::move(lookup);
  fallback_ = fallback;
}

RadioBrowser::~RadioBrowser() { delete fetch_; }

QNetworkAccessManager* RadioBrowser::network() {
  if (!network_) network_ = new QNetworkAccessManager(this);
  return network_;
}

void RadioBrowser::search(const QString& text, bool allCountries) {
  ++generation_;
  delete fetch_;
  query_ = Query{text.simplified().left(kMaxQueryChars), allCountries};
  setBusy(true);
  if (serversKnown_) {
    fetchFrom(0);
  } else {
    waitingForServers_ = true;
    findServers();
  }
}

void RadioBrowser::countClick(const QString& stationId) {
  static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f-]{1,64}$"));
  if (!uuid.match(stationId).hasMatch()) return;
  if (serversKnown_) {
    sendClick(stationId);
  } else {
    pendingClicks_.append(stationId);
    findServers();
  }
}

void RadioBrowser::findServers() {
  servers_.clear();
  const QString configured = qEnvironmentVariable("KVELORA_RADIO_BROWSER");
  if (!configured.trimmed().isEmpty()) {
    for (const QString& base : configured.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      QString address = base.trimmed();
      while (address.endsWith(QLatin1Char('/'))) address.chop(1);
      const QUrl url(address);
      if (url.isValid() && !url.host().isEmpty() &&
          (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        servers_.append(address);
    }
    serversFound();
    return;
  }
  if (lookingUp_) return;  // already asked; its answer serves the search under way
  lookingUp_ = true;
  const ServerLookup lookup = lookup_ ? lookup_ : lookUpSrv;
  lookup(this, [this](const QStringList& targets) {
    lookingUp_ = false;
    servers_ = radioBrowserServers(targets, fallback_);
    serversFound();
  });
}

void RadioBrowser::serversFound() {
  servers_.removeDuplicates();
  qCDebug(stationsLog) << "Radio Browser servers:" << servers_;
  const bool searchWaits = std::exchange(waitingForServers_, false);
  if (servers_.isEmpty()) {
    // Looked up again on the next search: the network may come back.
    pendingClicks_.clear();
    if (searchWaits) fallBackToCache(failureText(FetchFailure::noServer));
    return;
  }
  serversKnown_ = true;
  for (const QString& id : std::as_const(pendingClicks_)) sendClick(id);
  pendingClicks_.clear();
  if (searchWaits) fetchFrom(0);
}

void RadioBrowser::fetchFrom(int attempt) {
  const QString server = servers_[(preferred_ + attempt) % servers_.size()];
  QUrl url(server + QStringLiteral("/json/stations/search"));
  QUrlQuery parameters;
  parameters.addQueryItem(QStringLiteral("name"), QString::fromLatin1(QUrl::toPercentEncoding(query_->text)));
  if (!query_->allCountries) parameters.addQueryItem(QStringLiteral("countrycode"), QStringLiteral("UA"));
  parameters.addQueryItem(QStringLiteral("hidebroken"), QStringLiteral("true"));
  parameters.addQueryItem(QStringLiteral("order"), QStringLiteral("clickcount"));
  parameters.addQueryItem(QStringLiteral("reverse"), QStringLiteral("true"));
  parameters.addQueryItem(QStringLiteral("limit"), QString::number(kSearchLimit));
  url.setQuery(parameters);
  fetch_ = new DirectoryFetch(network(), url, timeoutMs_, kMaxResponseBytes, this);
  connect(fetch_, &DirectoryFetch::finished, this,
          [this, attempt](const FetchOutcome& outcome) { fetched(attempt, outcome); });
}

void RadioBrowser::fetched(int attempt, const FetchOutcome& outcome) {
  fetch_->deleteLater();
  fetch_ = nullptr;
  if (outcome.failure != FetchFailure::none) {
    if (worthAnotherServer(outcome.failure, outcome.httpStatus)) {
      if (attempt + 1 < servers_.size()) {
        fetchFrom(attempt + 1);
        return;
      }
      serversKnown_ = false;  // none answered: look them up again next time
    }
    fallBackToCache(failureText(outcome.failure, outcome.httpStatus));
    return;
  }
  preferred_ = (preferred_ + attempt) % servers_.size();
  const quint64 generation = generation_;
  const QString cachePath = cache::radioPath(query_->text, query_->allCountries);
  const QDateTime fetchedAt = QDateTime::currentDateTimeUtc();
  inBackground(
      this,
      [body = outcome.body, cachePath, fetchedAt] {
        Parsed parsed{parseRadioBrowserJson(body, kMaxStations)};
        if (parsed.stations) cache::saveStations(cachePath, *parsed.stations, fetchedAt);
        return parsed;
      },
      [this, generation, fetchedAt](const Parsed& parsed) {
        if (generation != generation_) return;
        if (!parsed.stations) {
          fallBackToCache(failureText(FetchFailure::badData));
          return;
        }
        DirectoryResult result;
        result.stations = *parsed.stations;
        result.fetchedAt = fetchedAt;
        deliver(generation, result);
      });
}

void RadioBrowser::fallBackToCache(const QString& error) {
  const quint64 generation = generation_;
  const QString cachePath = cache::radioPath(query_->text, query_->allCountries);
  inBackground(
      this, [cachePath] { return cache::loadStations(cachePath); },
      [this, generation, error](const std::optional<DirectoryResult>& cached) {
        DirectoryResult result = cached.value_or(DirectoryResult{});
        result.error = error;
        deliver(generation, result);
      });
}

void RadioBrowser::deliver(quint64 generation, const DirectoryResult& result) {
  if (generation != generation_) return;
  query_.reset();
  setBusy(false);
  Q_EMIT finished(result);
}

void RadioBrowser::sendClick(const QString& stationId) {
  const QUrl url(servers_[preferred_ % servers_.size()] + QStringLiteral("/json/url/") + stationId);
  auto* click = new DirectoryFetch(network(), url, timeoutMs_, 64 * 1024, this);
  connect(click, &DirectoryFetch::finished, click, &QObject::deleteLater);
}

void RadioBrowser::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}
