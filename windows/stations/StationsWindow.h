#pragma once
// The stations window, opened by "Відкрити URL": one instance, not modal, in the
// skin like every window. Three pages: an address to play ("Адреса"), the station
// directories ("Каталог") and the user's favourites ("Обране"), and, once the program
// adds it, the songs heard ("Історія"). A station chosen on
// any page is asked to play through playRequested, which the main window answers as
// it answers a channel list. GUI thread.
#include <functional>

#include "platform/Form.h"
#include "player/NowPlaying.h"
#include "stations/Favourites.h"
#include "stations/StationSources.h"

class AddressPage;
class CataloguePage;
class FavouritesPage;
class HistoryPage;
class QTabWidget;
namespace history {
class HistoryStore;
}

class StationsWindow : public Form {
  Q_OBJECT
 public:
  // The files the window keeps in the settings folder.
  static const QString kFavouritesFile;  // "favourites.m3u"
  static const QString kRecentFile;      // "recent.m3u"

  // makeSources: the directory clients for the catalogue page (CataloguePage).
  StationsWindow(const QString& settingsFolder, const std::function<stations::StationSources(QObject*)>& makeSources);

  // Pages other parts of the program add after the three above (the recordings page,
  // say): each is made with the window, its label on its tab. app/ adds them before
  // the window is first asked for, and clears them before the windows go.
  using PageMaker = std::function<QWidget*(StationsWindow* window, QWidget* parent)>;
  static void addPage(const QString& label, const PageMaker& make);
  static void clearAddedPages();

  QTabWidget* tabs;
  AddressPage* addressPage;
  CataloguePage* cataloguePage;
  FavouritesPage* favouritesPage;
  HistoryPage* historyPage = nullptr;  // "Історія", once added

  // Adds the "Історія" page on the song history (once; the store outlives the window).
  void addHistoryPage(history::HistoryStore* store);

 Q_SIGNALS:
  // headers: the user agent and referrer the stream's server wants, or empty.
  void playRequested(const StationChoice& station);
  void titleEncodingChosen(const QString& locator, titles::Encoding encoding);
};
