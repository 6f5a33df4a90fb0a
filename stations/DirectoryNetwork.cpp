/*
 * Fetches one URL under a byte limit and two timeouts, and reports a single FetchOutcome through
 * finished. The reply's signals feed readMore, which appends to body_ and stops at the limit, and
 * complete, which classifies status and error. fail serves the size checks and the overall
 * deadline. Each path ends in finish, which sets done_ first, so finished is emitted at most once.
 */
#include "stations/DirectoryNetwork.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/Log.h"

namespace stations {

// Connection-level failures and 5xx replies may succeed on another server; for example, 503 gives
// true and 404 false.
bool worthAnotherServer(FetchFailure failure, int httpStatus) {
  switch (failure) {
    case FetchFailure::offline:
    case FetchFailure::noServer:
    case FetchFailure::timeout:
    case FetchFailure::interrupted:
    case FetchFailure::insecure: return true;
    case FetchFailure::httpStatus: return httpStatus >= 500;
    default: return false;
  }
}

DirectoryFetch::DirectoryFetch(QNetworkAccessManager* network, const QUrl& url, int timeoutMs, qint64 maxBytes,
                               QObject* parent, Redirects redirects)
    : QObject(parent), url_(url), maxBytes_(maxBytes), deadline_(new QTimer(this)) {
  QNetworkRequest request(url);
  // The transfer timeout fires only after timeoutMs with no data; the deadline bounds the whole
  // fetch at six times that, e.g. 30 s for 5000 ms.
  request.setTransferTimeout(timeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // A 3xx reply is then not followed; complete() returns its resolved target in redirectTo.
  if (redirects == Redirects::report)
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // The reply stays the manager's child, so whichever of the two goes first, nothing is left dangling.
  reply_ = network->get(request);
  qCDebug(stationsLog) << "GET" << url.toDisplayString();
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // A declared length over the limit fails before any body arrives; without the header, readMore
    // still enforces the limit.
    if (length.isValid() && length.toLongLong() > maxBytes_) fail(FetchFailure::tooLarge);
  });
  connect(reply_, &QNetworkReply::readyRead, this, &DirectoryFetch::readMore);
  connect(reply_, &QNetworkReply::finished, this, &DirectoryFetch::complete);
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, [this] { fail(FetchFailure::timeout); });
  deadline_->start(6 * timeoutMs);
}

DirectoryFetch::~DirectoryFetch() {
  done_ = true;
  dropReply();
}

void DirectoryFetch::dropReply() {
  if (!reply_) return;
  reply_->disconnect(this);
  reply_->abort();
  reply_->deleteLater();
  reply_ = nullptr;
}

void DirectoryFetch::readMore() {
  if (done_ || !reply_ || !reply_->isOpen()) return;
  // With a limit of 1000 and 990 held, this reads up to 11 bytes, just enough to detect an
  // overrun.
  body_ += reply_->read(maxBytes_ + 1 - body_.size());
  if (body_.size() > maxBytes_) fail(FetchFailure::tooLarge);
}

void DirectoryFetch::complete() {
  if (done_ || !reply_) return;
  // Draining can itself fail on size, hence the second done_ check.
  readMore();
  if (done_) return;
  FetchOutcome outcome;
  outcome.httpStatus = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply_->error();
  // A 4xx or 5xx status takes precedence over any network error, and the body is dropped.
  if (outcome.httpStatus >= 400) {
    outcome.failure = FetchFailure::httpStatus;
  } else if (error == QNetworkReply::NoError) {
    outcome.body = body_;
    const QUrl target = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (outcome.httpStatus >= 300 && target.isValid()) outcome.redirectTo = reply_->url().resolved(target);
  } else {
    switch (error) {
      case QNetworkReply::HostNotFoundError: outcome.failure = FetchFailure::noServer; break;
      // Nothing here aborts the reply but the transfer timeout.
      case QNetworkReply::OperationCanceledError:
      case QNetworkReply::TimeoutError: outcome.failure = FetchFailure::timeout; break;
      case QNetworkReply::RemoteHostClosedError:
        // A close after a status line counts as an interrupted transfer; before any status, as
        // offline.
        outcome.failure = outcome.httpStatus > 0 ? FetchFailure::interrupted : FetchFailure::offline;
        break;
      case QNetworkReply::SslHandshakeFailedError: outcome.failure = FetchFailure::insecure; break;
      case QNetworkReply::ProtocolFailure:
      case QNetworkReply::ProtocolInvalidOperationError:
      case QNetworkReply::UnknownContentError:
      case QNetworkReply::TooManyRedirectsError:
      case QNetworkReply::InsecureRedirectError: outcome.failure = FetchFailure::badData; break;
      default: outcome.failure = FetchFailure::offline; break;
    }
    qCDebug(stationsLog) << "failed" << url_.toDisplayString() << reply_->errorString();
  }
  finish(outcome);
}

void DirectoryFetch::fail(FetchFailure failure) {
  if (done_) return;
  qCDebug(stationsLog) << "given up" << url_.toDisplayString() << int(failure);
  FetchOutcome outcome;
  outcome.failure = failure;
  if (reply_) outcome.httpStatus = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  finish(outcome);
}

void DirectoryFetch::finish(FetchOutcome outcome) {
  done_ = true;
  deadline_->stop();
  // Disconnecting before abort keeps the reply's own finished signal from re-entering complete().
  dropReply();
  body_.clear();
  Q_EMIT finished(outcome);
}

}  // namespace stations
