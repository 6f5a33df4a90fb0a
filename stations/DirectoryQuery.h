#pragma once
// One question to a station directory, in the cycle both directories share: its
// addresses are asked in turn (the next only after a failure another server may do
// better with), the first answer is parsed and cached on a worker thread, and when no
// fresh answer can be had, the last one kept on disk is delivered with the failure.
// A newer ask supersedes one under way, whose result is dropped. A GUI-thread object
// that never blocks it.
//
//   DirectoryQuery query(network);
//   connect(&query, &DirectoryQuery::finished, this, [](const DirectoryResult& r, int answeredBy) { … });
//   query.ask({url}, [](const QByteArray& body) { return stationsFromM3u(body, kMaxStations); }, cache::tvPath());
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "stations/DirectoryNetwork.h"
#include "stations/Station.h"

class QNetworkAccessManager;

namespace stations {

class DirectoryQuery : public QObject {
  Q_OBJECT
 public:
  // Turns an answer's bytes into stations; nothing when they are not the directory's
  // answer. Runs on a worker thread: it must capture values only.
  using Parse = std::function<std::optional<QList<Station>>(const QByteArray& body)>;

  explicit DirectoryQuery(QNetworkAccessManager* network, QObject* parent = nullptr);
  ~DirectoryQuery() override;

  // No addresses fails at once with FetchFailure::noServer (and the cache answers).
  void ask(const QList<QUrl>& addresses, Parse parse, const QString& cachePath);
  // The longest wait for a server's next bytes.
  void setTimeout(int ms) { timeoutMs_ = ms; }

 Q_SIGNALS:
  // answeredBy: the index of the address that answered, -1 when none gave an answer.
  void finished(const DirectoryResult& result, int answeredBy);

 private:
  void fetchFrom(int index);
  void fetched(int index, const FetchOutcome& outcome);
  void fallBackToCache(FetchFailure failure, int httpStatus, int answeredBy);

  QNetworkAccessManager* network_;
  QList<QUrl> addresses_;
  Parse parse_;
  QString cachePath_;
  QPointer<DirectoryFetch> fetch_;
  quint64 generation_ = 0;  // bumped by each ask; older answers are dropped
  int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace stations
