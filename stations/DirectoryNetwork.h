#pragma once
// What the station directories share on the network: one bounded GET (a time limit
// while nothing arrives, an overall limit, a size limit) on the program's manager,
// which names the program and follows redirects by its policy
// (platform/NetworkPolicy.h), and the kinds of failure (stations/FetchFailure.h).
// GUI-thread objects; a fetch never blocks, and its answer arrives as a signal.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "stations/FetchFailure.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace stations {

inline constexpr qint64 kMaxResponseBytes = qint64{8} << 20;  // 8 MiB: a directory answer past this is refused
inline constexpr int kDefaultTimeoutMs = 10000;               // a directory silent this long is given up
inline constexpr int kMaxStations = 5000;                     // stations kept from one answer

struct FetchOutcome {
  QByteArray body;
  FetchFailure failure = FetchFailure::none;
  int httpStatus = 0;  // 0 when no HTTP answer came
  QUrl redirectTo;     // where a 3xx answer points, resolved; only for a fetch that reports its redirects
};

// One GET. Whatever happens, finished() is emitted exactly once, unless the fetch is
// deleted first, which cancels it quietly.
class DirectoryFetch : public QObject {
  Q_OBJECT
 public:
  enum class Redirects { follow, report };  // report: a redirect ends the fetch with redirectTo set

  // timeoutMs: the longest wait for the next bytes; the whole transfer may take six
  // times that. maxBytes: the most the body may hold.
  DirectoryFetch(QNetworkAccessManager* network, const QUrl& url, int timeoutMs, qint64 maxBytes,
                 QObject* parent = nullptr, Redirects redirects = Redirects::follow);
  ~DirectoryFetch() override;

  QUrl url() const { return url_; }

 Q_SIGNALS:
  void finished(const stations::FetchOutcome& outcome);

 private:
  void readMore();
  void complete();
  void fail(FetchFailure failure);
  void finish(FetchOutcome outcome);
  void dropReply();

  QUrl url_;
  qint64 maxBytes_;
  QPointer<QNetworkReply> reply_;
  QTimer* deadline_;
  QByteArray body_;
  bool done_ = false;
};

}  // namespace stations
