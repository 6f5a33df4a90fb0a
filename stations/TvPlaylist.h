#pragma once
// Ukraine's TV channels from iptv-org's playlist (or the address the user configured).
// A GUI-thread object that never blocks it: the playlist is fetched whole, parsed and
// cached on worker threads (stations/DirectoryQuery.h); the page filters the channels
// with stations::matches(). Nothing touches the network until load() is called.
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

class QNetworkAccessManager;

namespace stations {
class DirectoryQuery;
}

class TvPlaylist : public QObject {
  Q_OBJECT
 public:
  // network: the program's manager (platform/NetworkPolicy.h); address: the playlist's.
  TvPlaylist(QNetworkAccessManager* network, const QUrl& address, QObject* parent = nullptr);
  ~TvPlaylist() override;

  // Fetches the playlist; a new load() supersedes one under way.
  void load();

  // The longest wait for the server's next bytes (10 s unless set; tests shorten it).
  void setTimeout(int ms);
  bool isBusy() const { return busy_; }

 Q_SIGNALS:
  void busyChanged(bool busy);
  void finished(const DirectoryResult& result);

 private:
  void setBusy(bool busy);

  QUrl address_;
  stations::DirectoryQuery* query_;
  bool busy_ = false;
};
