/*
 * Searches the Radio Browser directory for stations by name. Servers come from the configured
 * bases, else from a DNS SRV lookup (replaceable through setServerLookup) with a fallback; a
 * search is then asked of all of them through DirectoryQuery, starting with the one that answered
 * last. Answers are parsed into stations, ranked by clicks and then votes, and freed of
 * duplicates. generation_ and asked_ drop answers to searches that were replaced, while
 * waitingForServers_, lookingUp_ and pendingClicks_ hold a search or clicks that come before the
 * servers are known. busyChanged reports when a search starts and ends.
 */
#include "stations/RadioBrowser.h"

#include <QDnsLookup>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "stations/DirectoryCache.h"
#include "stations/DirectoryQuery.h"
#include "stations/Sanitize.h"

namespace stations {
namespace {

// The limit sent to the server with each search.
constexpr int kSearchLimit = 500;
// Search text past this many characters, after simplified(), is cut off.
constexpr int kMaxQueryChars = 200;

// A count the directory sends (clicks, votes); anything not a sane count is none.
qint64 countOf(const QJsonValue& value) {
  const double count = value.toDouble();
  // Zero, negatives, NaN (every comparison false) and values of 1e15 or more become 0; 12.7
  // becomes 12.
  return count > 0 && count < 1e15 ? qint64(count) : 0;
}

}  // namespace

std::optional<QList<Station>> parseRadioBrowserJson(const QByteArray& bytes, int maxStations) {
  // Qt's JSON reader refuses a whole document over one bad UTF-8 sequence: replace them first.
  QJsonParseError error;
  // The round trip through QString turns invalid UTF-8 into replacement characters, so the reader
  // sees valid text.
  const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(bytes).toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  struct Ranked {
    Station station;
    qint64 clicks;
    qint64 votes;
  };
  QList<Ranked> ranked;
  for (const QJsonValue& value : document.array()) {
    // The cap counts stations kept, in the server's order, before any ranking.
    if (ranked.size() >= maxStations) break;
    const QJsonObject o = value.toObject();
    const QJsonValue check = o.value(QStringLiteral("lastcheckok"));
    // Only a numeric 0 skips a station; a missing or non-numeric lastcheckok keeps it.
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
    // When cleanStation rejects url_resolved, the same fields are tried again with url.
    std::optional<Station> station = cleanStation(raw);
    if (!station) {
      raw.url = o.value(QStringLiteral("url")).toString();
      station = cleanStation(raw);
    }
    if (station)
      ranked.append(
          {*station, countOf(o.value(QStringLiteral("clickcount"))), countOf(o.value(QStringLiteral("votes")))});
  }
  // Most played first, then most voted for, whatever order the server kept.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.clicks != b.clicks ? a.clicks > b.clicks : a.votes > b.votes;
  });
  QList<Station> stations;
  for (const Ranked& r : std::as_const(ranked)) stations.append(r.station);
  return withoutDuplicates(stations);
}

QStringList radioBrowserServers(const QStringList& srvTargets, const QString& fallback) {
  QStringList servers;
  for (QString target : srvTargets) {
    while (target.endsWith(QLatin1Char('.'))) target.chop(1);
    // 253 characters is the longest a DNS name can be.
    if (target.isEmpty() || target.size() > 253) continue;
    const QUrl url(QStringLiteral("https://") + target, QUrl::StrictMode);
    // A target carrying a port or path fails here: "host:443" gives the host "host", which differs
    // from the target.
    if (!url.isValid() || url.host() != target.toLower() || !url.path().isEmpty()) continue;
    if (!servers.contains(url.toString())) servers.append(url.toString());
  }
  // Radio Browser asks clients to spread their load: the servers in random order.
  std::shuffle(servers.begin(), servers.end(), *QRandomGenerator::global());
  // The fallback is used only when no target passed the checks.
  if (servers.isEmpty()) servers.append(fallback);
  return servers;
}

}  // namespace stations

using namespace stations;

namespace {

// The DNS SRV lookup of Radio Browser's servers; the lookup goes with the context.
void lookUpSrv(QObject* context, std::function<void(const QStringList&)> done) {
  // Parented to the context, so the lookup is deleted with it.
  auto* lookup = new QDnsLookup(QDnsLookup::SRV, QStringLiteral("_api._tcp.radio-browser.info"), context);
  QObject::connect(lookup, &QDnsLookup::finished, context, [lookup, done = std::move(done)] {
    QStringList targets;
    if (lookup->error() == QDnsLookup::NoError) {
      for (const QDnsServiceRecord& record : lookup->serviceRecords()) targets.append(record.target());
    } else {
      qCDebug(stationsLog) << "no Radio Browser servers by SRV:" << lookup->errorString();
    }
    // deleteLater, since this runs inside the lookup's own signal.
    lookup->deleteLater();
    done(targets);
  });
  lookup->lookup();
}

}  // namespace

RadioBrowser::RadioBrowser(QNetworkAccessManager* network, const QStringList& configuredBases, QObject* parent)
    : QObject(parent), network_(network), configured_(configuredBases), query_(new DirectoryQuery(network, this)) {
  connect(query_, &DirectoryQuery::finished, this, &RadioBrowser::answered);
}

RadioBrowser::~RadioBrowser() = default;

void RadioBrowser::setServerLookup(ServerLookup lookup, const QString& fallback) {
  lookup_ = std::move(lookup);
  fallback_ = fallback;
}

void RadioBrowser::setTimeout(int ms) {
  timeoutMs_ = ms;
  // timeoutMs_ is also what each click's fetch is given.
  query_->setTimeout(ms);
}

void RadioBrowser::search(const QString& text, bool allCountries) {
  // The bump makes answered ignore any answer to an earlier search.
  ++generation_;
  // search_ holds the one search in hand; a newer call replaces the older text.
  search_ = Search{text.simplified().left(kMaxQueryChars), allCountries};
  setBusy(true);
  if (serversKnown_) {
    ask();
  } else {
    // serversFound runs ask once the servers are in.
    waitingForServers_ = true;
    findServers();
  }
}

void RadioBrowser::countClick(const QString& stationId) {
  // The id goes into the url path, so only hex digits and hyphens, 1 to 64 of them, are sent.
  static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f-]{1,64}$"));
  if (!uuid.match(stationId).hasMatch()) return;
  if (serversKnown_) {
    sendClick(stationId);
  } else {
    // Held until servers are known; dropped if the lookup finds none.
    pendingClicks_.append(stationId);
    findServers();
  }
}

void RadioBrowser::findServers() {
  servers_.clear();
  if (!configured_.isEmpty()) {
    // Configured bases replace the SRV lookup altogether; those that are not valid http(s)
    // addresses are dropped, which may leave none.
    for (const QString& base : std::as_const(configured_)) {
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
  // A second call while a lookup is out starts no other; waitingForServers_ is already set, so the
  // one answer serves both.
  if (lookingUp_) return;  // already asked; its answer serves the search under way
  lookingUp_ = true;
  // The lookup set by setServerLookup, else the real SRV lookup.
  const ServerLookup lookup = lookup_ ? lookup_ : lookUpSrv;
  lookup(this, [this](const QStringList& targets) {
    lookingUp_ = false;
    servers_ = radioBrowserServers(targets, fallback_);
    serversFound();
  });
}

void RadioBrowser::serversFound() {
  // Configured bases may repeat one another.
  servers_.removeDuplicates();
  qCDebug(stationsLog) << "Radio Browser servers:" << servers_;
  if (servers_.isEmpty()) {
    // serversKnown_ stays false, so the next search or click looks them up again.
    pendingClicks_.clear();  // looked up again on the next search: the network may come back
  } else {
    serversKnown_ = true;
    for (const QString& id : std::as_const(pendingClicks_)) sendClick(id);
    pendingClicks_.clear();
  }
  // std::exchange reads and clears the flag together, so a waiting search is asked once.
  if (std::exchange(waitingForServers_, false)) ask();
}

// The search asked of every server in turn, the one that answered last first.
void RadioBrowser::ask() {
  QUrlQuery parameters;
  parameters.addQueryItem(QStringLiteral("name"), QString::fromLatin1(QUrl::toPercentEncoding(search_->text)));
  // Without allCountries, results are limited to the country code UA.
  if (!search_->allCountries) parameters.addQueryItem(QStringLiteral("countrycode"), QStringLiteral("UA"));
  parameters.addQueryItem(QStringLiteral("hidebroken"), QStringLiteral("true"));
  parameters.addQueryItem(QStringLiteral("order"), QStringLiteral("clickcount"));
  parameters.addQueryItem(QStringLiteral("reverse"), QStringLiteral("true"));
  parameters.addQueryItem(QStringLiteral("limit"), QString::number(kSearchLimit));
  QList<QUrl> addresses;
  for (int i = 0; i < servers_.size(); ++i) {
    // The order rotates from preferred_: with three servers and preferred_ 2, they are tried as 2,
    // 0, 1.
    QUrl url(servers_[(preferred_ + i) % servers_.size()] + QStringLiteral("/json/stations/search"));
    url.setQuery(parameters);
    addresses.append(url);
  }
  // Records which search this query serves, for answered to check.
  asked_ = generation_;
  query_->ask(
      addresses, [](const QByteArray& body) { return parseRadioBrowserJson(body, kMaxStations); },
      cache::radioPath(search_->text, search_->allCountries));
}

void RadioBrowser::answered(const DirectoryResult& result, int answeredBy) {
  // Dropped while a newer search still waits for servers; busy stays on until that one is
  // answered.
  if (asked_ != generation_) return;  // a newer search waits for the servers
  if (answeredBy >= 0)
    preferred_ = (preferred_ + answeredBy) % servers_.size();
  else if (result.failed())
    serversKnown_ = false;  // none answered: look them up again next time
  search_.reset();
  setBusy(false);
  Q_EMIT finished(result);
}

void RadioBrowser::sendClick(const QString& stationId) {
  // A click goes to the preferred server only, with no retry on another.
  const QUrl url(servers_[preferred_ % servers_.size()] + QStringLiteral("/json/url/") + stationId);
  // Any answer is limited to 64 KB and ignored; the fetch deletes itself when it finishes.
  auto* click = new DirectoryFetch(network_, url, timeoutMs_, 64 * 1024, this);
  connect(click, &DirectoryFetch::finished, click, &QObject::deleteLater);
}

void RadioBrowser::setBusy(bool busy) {
  // Only a change is emitted, so repeated searches while busy send no signal.
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged(busy);
}
