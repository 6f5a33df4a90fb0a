#pragma once
// The platform pieces the windows use, gathered in one place so that a test can
// replace one of them before the windows are created. The program uses the real ones.
#include <QString>

#include <functional>
#include <memory>

class Clipboard;
class MediaPlayer;
class QObject;
class QWidget;
class ShellOpener;
class WebBrowser;
struct Catalogue;
namespace history {
class HistoryStore;
}
namespace stations {
struct StationSources;
}

struct Services {
  std::function<MediaPlayer*(QWidget* parent)> makePlayer;
  std::function<WebBrowser*(QWidget* parent)> makeBrowser;
  // The station directories' clients for the stations window, owned by `owner`, on the
  // program's one network manager (stations/StationSources.h).
  std::function<stations::StationSources(QObject* owner)> makeStationSources;
  std::shared_ptr<ShellOpener> shell;
  std::shared_ptr<Clipboard> clipboard;
  const Catalogue* catalogue = nullptr;
  QString siteBase;                          // the project web site, no trailing slash
  QString settingsFolder;                    // where settings.ini and sett2.ini live, with its trailing separator
  QString dataFolder;                        // the song history and the options beside it, with its trailing separator
  history::HistoryStore* history = nullptr;  // the song history, when the program keeps one (not in most tests)
};

// The program-wide services; filled with the real pieces on first use.
Services& services();

// Puts the real pieces back (tests call it between cases).
void resetServices();
