#pragma once
// Where the station directories are, and the clients the stations window asks them
// through. app/ reads the configuration once, from the environment, and makes the
// sources on the program's one network manager (platform/NetworkPolicy.h):
//   KVELORA_RADIO_BROWSER  one or more Radio Browser base addresses, separated by blanks,
//                          used instead of looking the servers up in the DNS;
//   KVELORA_TV_PLAYLIST    the TV playlist's address instead of iptv-org's.
// GUI thread.
#include <QList>
#include <QStringList>
#include <QUrl>

class LogoLoader;
class QNetworkAccessManager;
class QObject;
class RadioBrowser;
class TvPlaylist;

namespace stations {

struct DirectoryConfig {
  QStringList radioBrowserBases;  // empty: the servers are looked up in the DNS
  QUrl tvPlaylist;                // the TV playlist's address
  bool tvPlaylistConfigured = false;

  static DirectoryConfig fromEnvironment();
  // The origins of the directories the user configured: logos there are fetched even
  // from a private address (a directory on the user's own network, or a test's).
  QList<QUrl> trustedOrigins() const;
};

// The directory clients the stations window uses; the owner given to
// makeStationSources owns them.
struct StationSources {
  RadioBrowser* radio = nullptr;
  TvPlaylist* tv = nullptr;
  LogoLoader* logos = nullptr;
};

StationSources makeStationSources(QNetworkAccessManager* network, const DirectoryConfig& config, QObject* owner);

}  // namespace stations
