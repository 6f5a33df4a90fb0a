#pragma once
// What the station directories share on the network: one bounded GET (a time limit
// while nothing arrives, an overall limit, a size limit, the program's User-Agent),
// the kinds of failure and their texts for the user. GUI-thread objects; a fetch never
// blocks, and its answer arrives as a signal.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace stations {

inline constexpr qint64 kMaxResponseBytes = qint64{8} << 20;  // 8 MiB: a directory answer past this is refused
inline constexpr int kDefaultTimeoutMs = 10000;               // a directory silent this long is given up
inline constexpr int kMaxStations = 5000;                     // stations kept from one answer

enum class FetchFailure {
  none,
  offline,      // refused, unreachable, no network
  noServer,     // the name of the directory's server does not resolve
  timeout,      // nothing arrived in time
  interrupted,  // the connection broke mid-answer
  insecure,     // the TLS handshake failed
  httpStatus,   // the server answered with an HTTP error
  badData,      // the answer is not what the directory sends
  tooLarge,     // the answer is past kMaxResponseBytes
};

// A short Ukrainian sentence for the user; httpStatus is used for FetchFailure::httpStatus.
QString failureText(FetchFailure failure, int httpStatus = 0);

// True where another server of the same directory may well do better: the server
// could not be reached, did not answer in time, broke off, or answered 5xx.
bool worthAnotherServer(FetchFailure failure, int httpStatus);

// "Kvelora/<full version>", sent with every request.
QByteArray userAgent();

struct FetchOutcome {
  QByteArray body;
  FetchFailure failure = FetchFailure::none;
  int httpStatus = 0;  // 0 when no HTTP answer came
  QUrl redirectTo;     // where a 3xx answer points, resolved; only when the manager does not follow redirects
};

// One GET. Whatever happens, finished() is emitted exactly once, unless the fetch is
// deleted first, which cancels it quietly.
class DirectoryFetch : public QObject {
  Q_OBJECT
 public:
  // timeoutMs: the longest wait for the next bytes; the whole transfer may take six
  // times that. maxBytes: the most the body may hold.
  DirectoryFetch(QNetworkAccessManager* network, const QUrl& url, int timeoutMs, qint64 maxBytes,
                 QObject* parent = nullptr);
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
