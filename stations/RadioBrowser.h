#pragma once
// Radio stations from the Radio Browser directory. A GUI-thread object that never
// blocks it: the servers are the base addresses the user configured, else found by a
// DNS SRV lookup of _api._tcp.radio-browser.info, or, when that fails or finds none,
// through the round-robin name all.api.radio-browser.info; they are tried in turn
// until one answers (stations/DirectoryQuery.h). Nothing touches the network until
// search() or countClick() is called.
//
//   RadioBrowser browser(network, {});  // the servers from the DNS
//   connect(&browser, &RadioBrowser::finished, this, [](const DirectoryResult& r) { … });
//   browser.search(QStringLiteral("рок"), false);  // Ukraine only
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "stations/DirectoryNetwork.h"
#include "stations/Station.h"

class QNetworkAccessManager;

namespace stations {
class DirectoryQuery;
}

namespace stations {
// The stations of a /json/stations/search answer, cleaned, broken ones (lastcheckok 0)
// and unplayable addresses left out, most played (clickcount) first, then most voted for,
// each stream once (its most played entry), at most maxStations. A station
// whose url_resolved is unusable (empty, unplayable, too long) plays its url. Nothing when the bytes are
// not a JSON array. Runs on any thread.
std::optional<QList<Station>> parseRadioBrowserJson(const QByteArray& bytes, int maxStations);

// The round-robin name Radio Browser documents for clients whose SRV lookup fails.
inline constexpr char kRadioBrowserFallback[] = "https://all.api.radio-browser.info";

// The servers' base addresses from the targets of the SRV lookup ("de1.api.radio-browser.info."),
// over https, in random order to spread the load; `fallback` alone when no target is a
// host name.
QStringList radioBrowserServers(const QStringList& srvTargets, const QString& fallback);
}  // namespace stations

class RadioBrowser : public QObject {
  Q_OBJECT
 public:
  // network: the program's manager (platform/NetworkPolicy.h). configuredBases: the
  // servers to use instead of looking them up ("http://host:port", no trailing slash
  // needed); empty to look them up.
  RadioBrowser(QNetworkAccessManager* network, const QStringList& configuredBases, QObject* parent = nullptr);
  ~RadioBrowser() override;

  // Stations whose name contains text, most played first, from Ukraine or from
  // everywhere. A newer search supersedes an older one, whose result is dropped.
  void search(const QString& text, bool allCountries);
  // Tells the directory a station was played; fire and forget. Ignored for an id
  // that is not a station UUID.
  void countClick(const QString& stationId);

  // How the servers are looked up: `lookup` answers `done` with the SRV targets, none
  // when it failed, and `fallback` is the base address used then. By default the DNS
  // and kRadioBrowserFallback; tests answer for the DNS and name a local server.
  using ServerLookup = std::function<void(QObject* context, std::function<void(const QStringList&)> done)>;
  void setServerLookup(ServerLookup lookup, const QString& fallback);

  // The longest wait for a server's next bytes (10 s unless set; tests shorten it).
  void setTimeout(int ms);
  bool isBusy() const { return busy_; }

 Q_SIGNALS:
  void busyChanged(bool busy);
  void finished(const DirectoryResult& result);

 private:
  struct Search {
    QString text;
    bool allCountries = false;
  };
  void findServers();
  void serversFound();
  void ask();
  void answered(const DirectoryResult& result, int answeredBy);
  void sendClick(const QString& stationId);
  void setBusy(bool busy);

  QNetworkAccessManager* network_;
  QStringList configured_;
  stations::DirectoryQuery* query_;
  ServerLookup lookup_;
  QString fallback_ = QString::fromLatin1(stations::kRadioBrowserFallback);
  bool lookingUp_ = false;
  QStringList servers_;  // base addresses without a trailing slash
  bool serversKnown_ = false;
  bool waitingForServers_ = false;  // a search waits for the lookup
  int preferred_ = 0;               // the server that answered last
  QStringList pendingClicks_;

  std::optional<Search> search_;  // the search under way
  quint64 generation_ = 0;        // bumped by each search
  quint64 asked_ = 0;             // the search the query runs for
  int timeoutMs_ = stations::kDefaultTimeoutMs;
  bool busy_ = false;
};
