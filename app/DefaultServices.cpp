// The real platform pieces the program runs with.
#include <QCoreApplication>
#include <QtGlobal>

#include "app/HeaderLookup.h"
#include "app/WebModule.h"
#include "catalogue/Catalogue.h"
#include "platform/Clipboard.h"
#include "platform/DeferredWebBrowser.h"
#include "platform/Desktop.h"
#include "platform/NetworkPolicy.h"
#include "platform/Services.h"
#include "player/VlcPlayer.h"
#include "settings/SettingsLocation.h"
#include "stations/StationSources.h"

namespace {

// The project web site. It sits under the reserved .example domain until the
// project has a site of its own, so no stranger's page is ever loaded.
const char kSiteBase[] = "http://kvelora.example";

// The player finds the headers of a locator set alone (the start-up channel) where
// the stations window kept them.
MediaPlayer* makePlayer(QWidget* parent) {
  auto* player = new VlcPlayer(parent);
  player->setHeaderLookup(headerLookup(services().settingsFolder));
  return player;
}

// The program's one network manager, made when something first goes to the network.
QNetworkAccessManager* programNetwork() {
  static QNetworkAccessManager* const manager = network::makeManager(QCoreApplication::instance());
  return manager;
}

Services makeDefaults() {
  Services s;
  s.makePlayer = makePlayer;
  s.makeBrowser = [](QWidget* parent) -> WebBrowser* {
    return new DeferredWebBrowser(parent, makeWebBrowserFromModule);
  };
  s.makeStationSources = [config = stations::DirectoryConfig::fromEnvironment()](QObject* owner) {
    return stations::makeStationSources(programNetwork(), config, owner);
  };
  s.shell = std::make_shared<DesktopShellOpener>();
  s.clipboard = std::make_shared<SystemClipboard>();
  s.catalogue = &builtInCatalogue();
  const QString site = qEnvironmentVariable("KVELORA_SITE");
  s.siteBase = site.isEmpty() ? QString::fromLatin1(kSiteBase) : site;
  s.settingsFolder = defaultSettingsFolder();
  s.dataFolder = defaultDataFolder();
  return s;
}

Services& instance() {
  static Services s = makeDefaults();
  return s;
}

}  // namespace

Services& services() { return instance(); }

void resetServices() { instance() = makeDefaults(); }
