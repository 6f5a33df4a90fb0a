#pragma once
// Station logos, fetched when asked for, at most kMaxLogoBytes each, decoded and
// scaled to 32x32 (aspect kept, centred on transparency) on worker threads, and kept
// on disk in the cache folder so each is fetched once. A GUI-thread object that never
// blocks it; a few fetches run at a time and the rest wait their turn.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;

namespace stations {
inline constexpr qint64 kMaxLogoBytes = 256 * 1024;
inline constexpr int kLogoSide = 32;

// The picture in bytes as a kLogoSide square logo; a null image when the bytes are
// not a picture Qt reads, or claim a size past 4096x4096. Any thread.
QImage logoFromBytes(const QByteArray& bytes);
}  // namespace stations

class LogoLoader : public QObject {
  Q_OBJECT
 public:
  explicit LogoLoader(QObject* parent = nullptr);

  // A no-op for an empty or non-http(s) url, and for one asked for before.
  void request(const QString& url);
  // Forgets the requests still waiting for a turn (say, when the list shown changes).
  void clearQueue();
  void setTimeout(int ms) { timeoutMs_ = ms; }

 Q_SIGNALS:
  void loaded(const QString& url, const QImage& logo);
  void failed(const QString& url);  // not fetched, too large, or not a picture

 private:
  void startNext();
  void fetchFromNetwork(const QString& url);
  void finishOne(const QString& url, const QImage& logo);

  QNetworkAccessManager* network_ = nullptr;
  QSet<QString> seen_;  // every url asked for, so each is tried once
  QStringList queue_;
  int running_ = 0;
  int timeoutMs_ = 10000;
};
