/*
 * Sets up the program's shared services for one test. The constructor replaces the player,
 * browser, shell, clipboard, directory and error-box hooks in services() before any window exists,
 * and start() then builds the WindowSet that reads them. stop() and the destructor tear the
 * windows down first, then undo the hooks and the cache variable, so the next harness starts from
 * the defaults. player() and browser() reach the doubles through the global Form1 and Form4.
 */
#include "support/Harness.h"

#include "skins/SkinEngine.h"

#include "app/HeaderLookup.h"
#include "app/WindowSet.h"
#include "catalogue/Catalogue.h"
#include "platform/Error.h"
#include "platform/NetworkPolicy.h"
#include "platform/Services.h"
#include "player/VlcPlayer.h"
#include "stations/StationSources.h"
#include "support/DirectoryServer.h"
#include "support/SilentPlayer.h"
#include "web/WebEngineBrowser.h"
#include "windows/Unit1.h"
#include "windows/Unit4.h"

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options)
    : shell(std::make_shared<RecordingShell>()), clipboard(std::make_shared<RecordingClipboard>()), options_(options) {
  // The windows keep what they find in the directories in the cache folder: a test's
  // own, unless the test chose one. A test that names no directory gets one where
  // nothing listens, so nothing it does goes out to the real directories.
  if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")) {
    // dir_ is already built before this body runs, so its path is valid here. ownCacheHome_ lets
    // the destructor unset only a variable this harness set itself.
    qputenv("XDG_CACHE_HOME", (dir_.path() + QStringLiteral("/cache")).toUtf8());
    ownCacheHome_ = true;
  }
  resetServices();
  Services& s = services();
  stations::DirectoryConfig directories = stations::DirectoryConfig::fromEnvironment();
  // The factory is replaced only when the environment leaves a directory unset. Any value the
  // environment does give stays in the copy that the lambda below captures.
  if (directories.radioBrowserBases.isEmpty() || !directories.tvPlaylistConfigured) {
    const QString nowhere = DirectoryServer::refusedBase();
    if (directories.radioBrowserBases.isEmpty()) directories.radioBrowserBases = {nowhere};
    if (!directories.tvPlaylistConfigured) {
      directories.tvPlaylist = QUrl(nowhere + QStringLiteral("/iptv/ua.m3u"));
      directories.tvPlaylistConfigured = true;
    }
    s.makeStationSources = [directories](QObject* owner) {
      return stations::makeStationSources(network::makeManager(owner), directories, owner);
    };
  }
  // With realPlayer set and no audioFile, makePlayer stays as resetServices() left it.
  if (!options.realPlayer) s.makePlayer = [](QWidget* parent) -> MediaPlayer* { return new RecordingPlayer(parent); };
  if (options.realPlayer && !options.audioFile.isEmpty()) {
    PlayerOptions player = PlayerOptions::fromEnvironment();
    player.vlcArguments += silentVlcArguments(options.audioFile);
    s.makePlayer = [player](QWidget* parent) -> MediaPlayer* {
      auto* real = new VlcPlayer(parent, player);
      // services().settingsFolder is read when the factory runs during start(). By then it has
      // already been set to folder() further down.
      real->setHeaderLookup(headerLookup(services().settingsFolder));  // as the program's player
      return real;
    };
  }
  if (options.realBrowser) {
    s.makeBrowser = [](QWidget* parent) -> WebBrowser* { return new WebEngineBrowser(parent); };
  } else {
    s.makeBrowser = [](QWidget* parent) -> WebBrowser* { return new RecordingBrowser(parent); };
  }
  s.shell = shell;
  s.clipboard = clipboard;
  if (options.catalogue) s.catalogue = options.catalogue;
  s.siteBase = options.siteBase;
  s.settingsFolder = folder();
  // The presenter captures this, and the destructor clears it before the harness goes away.
  errorbox::setPresenterForTesting([this](const QString& message) { errors.append(message); });
}

Harness::~Harness() {
  // The windows go first, while the doubles and the presenter that FormDestroy may still reach are
  // in place.
  stop();
  errorbox::setPresenterForTesting({});
  if (ownCacheHome_) qunsetenv("XDG_CACHE_HOME");
  resetServices();
}

void Harness::start() {
  if (options_.skins) SkinEngine::install();
  windows_ = std::make_unique<WindowSet>();
}

void Harness::stop() {
  windows_.reset();
  if (options_.skins) SkinEngine::uninstall();
}

QString Harness::folder() const { return dir_.path() + u'/'; }

// qobject_cast gives null when the player is a real VlcPlayer, just as it does when Form1 is
// missing.
RecordingPlayer* Harness::player() const { return Form1 ? qobject_cast<RecordingPlayer*>(Form1->WMP) : nullptr; }

RecordingBrowser* Harness::browser(int formIndex) const {
  if (formIndex == 1) return Form1 ? qobject_cast<RecordingBrowser*>(Form1->WebBrowser1) : nullptr;
  if (formIndex == 4) return Form4 ? qobject_cast<RecordingBrowser*>(Form4->WebBrowser1) : nullptr;
  return nullptr;
}
