#pragma once
// Radio stations from the Radio Browser directory. A GUI-thread object that never
// blocks it: the servers are found by a DNS SRV lookup of _api._tcp.radio-browser.info,
// or, when that fails or finds none, through the round-robin name
// all.api.radio-browser.info (or taken from KVELORA_RADIO_BROWSER, base addresses
// separated by spaces), tried in turn until one answers, and the answer is parsed and cached on worker threads.
// Nothing touches the network until search() or countClick() is called.
//
//   RadioBrowser browser;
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
// The stations of a /json/stations/search answer, cleaned, broken ones (lastcheckok 0)
// and unplayable addresses left out, each stream once, at most maxStations. A station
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
  explicit RadioBrowser(QObject* parent = nullptr);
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
  void setTimeout(int ms) { timeoutMs_ = ms; }
  bool isBusy() const { return busy_; }

 Q_SIGNALS:
  void busyChanged(bool busy);
  void finished(const DirectoryResult& result);

 private:
  struct Query {
    QString text;
    bool allCountries = false;
  };
  void findServers();
  void serversFound();
  void fetchFrom(int attempt);
  void fetched(int attempt, const stations::FetchOutcome& outcome);
  void fallBackToCache(const QString& error);
  void deliver(quint64 generation, const DirectoryResult& result);
  void sendClick(const QString& stationId);
  void setBusy(bool busy);
  QNetworkAccessManager* network();

  QNetworkAccessManager* network_ = nullptr;
  ServerLookup lookup_;
  QString fallback_ = QString::fromLatin1(stations::kRadioBrowserFallback);
  bool lookingUp_ = false;
  QStringList servers_;  // base addresses without a trailing slash
  bool serversKnown_ = false;
  bool waitingForServers_ = false;  // a search waits for the lookup
  int preferred_ = 0;               // the server that answered last
  QStringList pendingClicks_;

  std::optional<Query> query_;  // the search under way
  quint64 generation_ = 0;      // bumped by each search; older answers are dropped
  QPointer<stations::DirectoryFetch> fetch_;
  int timeoutMs_ = stations::kDefaultTimeoutMs;
  bool busy_ = false;
};
