#include "app/HeaderLookup.h"

#include <memory>

#include "stations/DirectoryCache.h"
#include "stations/KnownHeaders.h"
#include "windows/stations/StationsWindow.h"

std::function<StreamHeaders(const QString& locator)> headerLookup(const QString& settingsFolder) {
  // Shared by the copies of the function; only the engine thread calls them.
  auto known = std::make_shared<stations::KnownHeaders>(settingsFolder + StationsWindow::kFavouritesFile,
                                                        stations::cache::tvPath());
  return [known](const QString& locator) {
    const stations::EntryHeaders headers = known->find(locator);
    return StreamHeaders{headers.userAgent, headers.referrer};
  };
}
