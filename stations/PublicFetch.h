#pragma once
// One bounded GET (see DirectoryFetch) that reaches only public addresses: the host
// name is resolved first, and the fetch is refused if any of its addresses is not
// public (platform/PublicAddress.h). Redirects are followed here, at most
// network::kMaxRedirects hops (platform/NetworkPolicy.h), each checked the same way, over http or https only and never
// from https down to http. Addresses on the origin of a trusted server (a directory
// the user configured) are fetched wherever they are. GUI-thread object; the lookup
// is asynchronous, nothing blocks.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "stations/DirectoryNetwork.h"

class QHostInfo;
class QNetworkAccessManager;

namespace stations {

class PublicFetch : public QObject {
  Q_OBJECT
 public:
  // network: the program's manager; its redirects are seen and checked here.
  // finished() is emitted exactly once, never from inside the constructor, unless the
  // fetch is deleted first, which cancels it quietly.
  PublicFetch(QNetworkAccessManager* network, const QUrl& url, QList<QUrl> trustedOrigins, int timeoutMs,
              qint64 maxBytes, QObject* parent = nullptr);
  ~PublicFetch() override;

 Q_SIGNALS:
  void finished(const stations::FetchOutcome& outcome);

 private:
  void hop(const QUrl& url);
  void resolved(const QUrl& url, const QHostInfo& info);
  void fetch(const QUrl& url);
  void arrived(const FetchOutcome& outcome);
  void refuse(const QUrl& url, const char* why);
  void finish(const FetchOutcome& outcome);

  QNetworkAccessManager* network_;
  QList<QUrl> trusted_;
  int timeoutMs_;
  qint64 maxBytes_;
  QUrl current_;
  int redirects_ = 0;
  int lookupId_ = -1;
  QPointer<DirectoryFetch> fetch_;
  QTimer deadline_;
  bool done_ = false;
};

}  // namespace stations
