/*
 * Carries one GET through its redirects itself. hop checks each address: http(s) only, no step
 * from https down to http, and then either a trusted origin, a public literal address, or a host
 * name whose resolved addresses are all public. fetch runs a DirectoryFetch that reports redirects
 * instead of following them, and arrived either ends or hops again. finish is the one exit: done_
 * makes it run once, and it stops the deadline, aborts any lookup, deletes any transfer and emits
 * finished.
 */
#include "stations/PublicFetch.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>

#include "platform/Log.h"
#include "platform/NetworkPolicy.h"
#include "platform/PublicAddress.h"

namespace stations {
namespace {

bool isWebScheme(const QString& scheme) {
  return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
         scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

}  // namespace

PublicFetch::PublicFetch(QNetworkAccessManager* network, const QUrl& url, QList<QUrl> trustedOrigins, int timeoutMs,
                         qint64 maxBytes, QObject* parent)
    : QObject(parent),
      network_(network),
      trusted_(std::move(trustedOrigins)),
      timeoutMs_(timeoutMs),
      maxBytes_(maxBytes) {
  // Lookups have no time limit of their own; the whole chain gets what one fetch may take.
  deadline_.setSingleShot(true);
  // Whichever stage the chain is in, the deadline ends it as a timeout.
  connect(&deadline_, &QTimer::timeout, this, [this] {
    FetchOutcome outcome;
    outcome.failure = FetchFailure::timeout;
    finish(outcome);
  });
  // One budget for lookups and hops together: with timeoutMs 10000 the whole chain has 60 seconds.
  deadline_.start(6 * timeoutMs);
  // Deferred to the event loop, so even a url refused at once emits finished only after the
  // constructor has returned.
  QTimer::singleShot(0, this, [this, url] { hop(url); });
}

PublicFetch::~PublicFetch() {
  // Set first, so any finish reached while tearing down emits nothing.
  done_ = true;
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  // fetch_ is a QPointer: null once arrived has handed it to deleteLater, so only a transfer in
  // flight is deleted here.
  delete fetch_;
}

void PublicFetch::hop(const QUrl& url) {
  if (done_) return;
  if (!url.isValid() || url.host().isEmpty() || !isWebScheme(url.scheme())) return refuse(url, "not http(s)");
  // current_ is the previous hop's address, invalid on the first hop, so the first address may be
  // http.
  if (current_.isValid() && current_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
      url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
    return refuse(url, "redirect from https to http");
  current_ = url;
  // A trusted origin skips the address checks, including any DNS lookup.
  if (address::hasOriginIn(url, trusted_)) return fetch(url);
  const QHostAddress literal(url.host());
  // A host that parses as an IP address is checked as it stands; a name gives a null QHostAddress
  // and goes on to a lookup.
  if (!literal.isNull()) return address::isPublic(literal) ? fetch(url) : refuse(url, "not a public address");
  // The id is kept so finish and the destructor can abort a lookup still under way.
  lookupId_ = QHostInfo::lookupHost(url.host(), this, [this, url](const QHostInfo& info) { resolved(url, info); });
}

void PublicFetch::resolved(const QUrl& url, const QHostInfo& info) {
  // Cleared first, since a lookup that has answered must not be aborted by finish.
  lookupId_ = -1;
  if (done_) return;
  if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
    FetchOutcome outcome;
    outcome.failure = FetchFailure::noServer;
    return finish(outcome);
  }
  // One private address is enough to refuse: the connection may use any of them.
  for (const QHostAddress& found : info.addresses())
    if (!address::isPublic(found)) return refuse(url, "resolves to an address that is not public");
  fetch(url);
}

void PublicFetch::fetch(const QUrl& url) {
  // Redirects::report returns a 3xx with its redirectTo instead of following it, so every hop
  // comes back through hop to be checked.
  fetch_ = new DirectoryFetch(network_, url, timeoutMs_, maxBytes_, this, DirectoryFetch::Redirects::report);
  connect(fetch_, &DirectoryFetch::finished, this, &PublicFetch::arrived);
}

void PublicFetch::arrived(const FetchOutcome& outcome) {
  // deleteLater, not delete: this runs from the transfer's own finished signal.
  fetch_->deleteLater();
  fetch_ = nullptr;
  // Only a 3xx without a failure goes on; any other answer, good or bad, goes to the caller.
  if (outcome.failure != FetchFailure::none || outcome.httpStatus < 300 || outcome.httpStatus >= 400)
    return finish(outcome);
  if (!outcome.redirectTo.isValid()) return refuse(current_, "a redirect that names no address");
  // Counted before the hop: with kMaxRedirects at N, the redirect numbered N+1 is refused.
  if (++redirects_ > network::kMaxRedirects) return refuse(outcome.redirectTo, "too many redirects");
  hop(outcome.redirectTo);
}

void PublicFetch::refuse(const QUrl& url, const char* why) {
  qCDebug(stationsLog) << "refused" << url.toDisplayString() << why;
  FetchOutcome outcome;
  // Every refusal, whatever its reason, reaches the caller as badData; the reason only goes to the
  // log.
  outcome.failure = FetchFailure::badData;  // what the directory pointed at may not be fetched
  finish(outcome);
}

void PublicFetch::finish(const FetchOutcome& outcome) {
  // The first of deadline, refusal, failure or answer to get here wins; later ones return.
  if (done_) return;
  done_ = true;
  deadline_.stop();
  if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
  lookupId_ = -1;
  delete fetch_;
  Q_EMIT finished(outcome);
}

}  // namespace stations
