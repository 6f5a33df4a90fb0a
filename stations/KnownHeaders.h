#pragma once
// The user agent and referrer the program knows for a locator, for a stream that is
// set by its locator alone: the start-up channel (the settings keep only its locator)
// or a channel row. Where they are known: the user's favourites file first, then the
// cache of the TV directory's last playlist. Reads files, so it runs on a worker
// thread (the player's engine thread), never on the GUI thread; it holds no state.
#include <QString>

#include "stations/EntryHeaders.h"

namespace stations {

// The headers of the first entry with this address that names any: among the
// favourites in favouritesFile, else among the stations cached in tvCacheFile. Empty
// when neither knows the address, or a file is missing or unusable.
EntryHeaders knownHeaders(const QString& locator, const QString& favouritesFile, const QString& tvCacheFile);

}  // namespace stations
