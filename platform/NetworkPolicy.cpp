/*
 * Puts the network policy into one QNetworkAccessManager subclass: every request it creates passes
 * through createRequest, which fills in the user agent and caps the redirect count before Qt sends
 * it. The redirect policy itself is set once on the manager in makeManager.
 */
#include "platform/NetworkPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <algorithm>

#include "platform/Version.h"

namespace network {
namespace {

class PolicyManager final : public QNetworkAccessManager {
 public:
  using QNetworkAccessManager::QNetworkAccessManager;

 protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& asked, QIODevice* data) override {
    // The request as asked is const, so a copy carries the changes.
    QNetworkRequest request(asked);
    if (!request.header(QNetworkRequest::UserAgentHeader).isValid())
      request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // std::min keeps a lower limit the request set itself; a higher one is cut to kMaxRedirects.
    request.setMaximumRedirectsAllowed(std::min(request.maximumRedirectsAllowed(), kMaxRedirects));
    return QNetworkAccessManager::createRequest(operation, request, data);
  }
};

}  // namespace

QByteArray userAgent() { return "Kvelora/" + version::fullText().toLatin1(); }

QNetworkAccessManager* makeManager(QObject* parent) {
  auto* manager = new PolicyManager(parent);
  // This is only the manager's default; a request that sets its own redirect policy overrides it.
  manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  return manager;
}

}  // namespace network
