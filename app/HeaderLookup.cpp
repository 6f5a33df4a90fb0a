#include "app/HeaderLookup.h"

#include "stations/DirectoryCache.h"
#include "stations/KnownHeaders.h"
#include "windows/stations/StationsWindow.h"

std::function<StreamHeaders(const QString& locator)> headerLookup(const QString& settingsFolder) {
  return [favourites = settingsFolder + StationsWindow::kFavouritesFile,
          tvCache = stations::cache::tvPath()](const QString& locator) {
    const stations::EntryHeaders known = stations::knownHeaders(locator, favourites, tvCache);
    return StreamHeaders{known.userAgent, known.referrer};
  };
}
