/*
 * Reads where the directories are from the environment and builds the three directory clients on
 * one network manager, all parented to one owner. The logo loader gets trustedOrigins(), so only
 * addresses set through the environment count as trusted origins.
 */
#include "stations/StationSources.h"

#include "stations/LogoLoader.h"
#include "stations/RadioBrowser.h"
#include "stations/TvPlaylist.h"

namespace stations {

DirectoryConfig DirectoryConfig::fromEnvironment() {
  DirectoryConfig config;
  config.radioBrowserBases = qEnvironmentVariable("KVELORA_RADIO_BROWSER").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString tv = qEnvironmentVariable("KVELORA_TV_PLAYLIST").trimmed();
  config.tvPlaylistConfigured = !tv.isEmpty();
  config.tvPlaylist = QUrl(config.tvPlaylistConfigured ? tv : QString::fromLatin1(kDefaultTvPlaylist));
  return config;
}

QList<QUrl> DirectoryConfig::trustedOrigins() const {
  QList<QUrl> origins;
  for (const QString& base : radioBrowserBases) origins.append(QUrl(base.trimmed()));
  // The default playlist is left out: only a playlist address the user set makes its host trusted.
  if (tvPlaylistConfigured) origins.append(tvPlaylist);
  // Drops entries that do not parse or have no host, so a bare word or a relative address never
  // becomes a trusted origin.
  origins.removeIf([](const QUrl& url) { return !url.isValid() || url.host().isEmpty(); });
  return origins;
}

StationSources makeStationSources(QNetworkAccessManager* network, const DirectoryConfig& config, QObject* owner) {
  return {new RadioBrowser(network, config.radioBrowserBases, owner), new TvPlaylist(network, config.tvPlaylist, owner),
          new LogoLoader(network, config.trustedOrigins(), owner)};
}

}  // namespace stations
