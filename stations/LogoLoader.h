#pragma once
// Station logos, fetched when asked for, at most kMaxLogoBytes each, only from public
// addresses (or a trusted directory server's origin: stations/PublicFetch.h), decoded
// under one bound (stations/LogoDecoder.h) and scaled to 32x32 on a small thread pool
// of their own, so a slow decode never holds up a search, and kept on disk in the
// cache folder so each is fetched once. A GUI-thread object that never blocks it; a
// few fetches run at a time and the rest wait their turn.
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "stations/LogoDecoder.h"

class QNetworkAccessManager;

namespace stations {
class PublicFetch;
}

class LogoLoader : public QObject {
  Q_OBJECT
 public:
  // network: the program's manager (platform/NetworkPolicy.h). trustedOrigins: the
  // directory servers the user configured; logos on their scheme, host and port are
  // fetched even from a private address.
  LogoLoader(QNetworkAccessManager* network, QList<QUrl> trustedOrigins, QObject* parent = nullptr);

  // A no-op for an empty or non-http(s) url, and for one asked for before.
  void request(const QString& url);
  // Forgets the requests still waiting for a turn and aborts the fetches under way
  // (say, when the list shown changes); those may be asked for again.
  void clearQueue();
  void setTimeout(int ms) { timeoutMs_ = ms; }

 Q_SIGNALS:
  void loaded(const QString& url, const QImage& logo);
  void failed(const QString& url);  // not fetched, refused, too large, or not a picture

 private:
  void startNext();
  void fetchFromNetwork(const QString& url);
  void finishOne(const QString& url, const QImage& logo);

  QList<QUrl> trusted_;
  QNetworkAccessManager* network_;
  QSet<QString> seen_;  // every url asked for, so each is tried once
  QStringList queue_;
  QHash<QString, stations::PublicFetch*> fetching_;
  int running_ = 0;
  int generation_ = 0;  // counts clearQueue() calls: a disk look-up from before one is dropped
  int timeoutMs_ = 10000;
};
