#pragma once
// Ukraine's TV channels from iptv-org's playlist (or KVELORA_TV_PLAYLIST's address).
// A GUI-thread object that never blocks it: the playlist is fetched whole, parsed and
// cached on worker threads; the dialog filters the channels with stations::matches().
// Nothing touches the network until load() is called.
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <optional>

#include "stations/DirectoryNetwork.h"
#include "stations/Station.h"

namespace stations {
inline constexpr char kDefaultTvPlaylist[] = "https://iptv-org.github.io/iptv/countries/ua.m3u";

// The channels of an extended M3U playlist, cleaned, unplayable addresses left out,
// at most maxStations. Nothing when the bytes are not an M3U playlist. Any thread.
std::optional<QList<Station>> stationsFromM3u(const QByteArray& bytes, int maxStations);
}  // namespace stations

class TvPlaylist : public QObject {
  Q_OBJECT
 public:
  explicit TvPlaylist(QObject* parent = nullptr);
  ~TvPlaylist() override;

  // Fetches the playlist; a new load() supersedes one under way.
  void load();

  // The longest wait for the server's next bytes (10 s unless set; tests shorten it).
  void setTimeout(int ms) { timeoutMs_ = ms; }
  bool isBusy() const { return busy_; }
  // The playlist's address: KVELORA_TV_PLAYLIST when set, else iptv-org's.
  static QUrl address();

 Q_SIGNALS:
  void busyChanged(bool busy);
  void finished(const DirectoryResult& result);

 private:
  void fetched(const stations::FetchOutcome& outcome);
  void fallBackToCache(const QString& error);
  void deliver(quint64 generation, const DirectoryResult& result);
  void setBusy(bool busy);

  QNetworkAccessManager* network_ = nullptr;
  QPointer<stations::DirectoryFetch> fetch_;
  quint64 generation_ = 0;
  int timeoutMs_ = stations::kDefaultTimeoutMs;
  bool busy_ = false;
};
