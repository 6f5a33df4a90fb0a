#pragma once
// The user agent and referrer the program knows for a locator, for a stream that is
// set by its locator alone: the start-up channel (the settings keep only its locator)
// or a channel row. Where they are known: the user's favourites file first, then the
// cache of the TV directory's last playlist. Reads files, so it runs on a worker
// thread (the player's engine thread), never on the GUI thread.
#include <QDateTime>
#include <QHash>
#include <QString>

#include "stations/EntryHeaders.h"

namespace stations {

// The same lookup for a run of locators (every channel change asks): what each file
// names is kept, and a file is read again only when its size or modification time
// changed, so a lookup costs two stats. One thread at a time.
class KnownHeaders {
 public:
  KnownHeaders(QString favouritesFile, QString tvCacheFile);
  EntryHeaders find(const QString& locator);

 private:
  struct Indexed {
    QString path;
    qint64 size = -1;  // -1: not there, or not read yet
    QDateTime modified;
    QHash<QString, EntryHeaders> byAddress;  // the fully encoded address: what it names
  };
  static void refresh(Indexed& file, QHash<QString, EntryHeaders> (*read)(const QString& path));

  Indexed favourites_;
  Indexed tvCache_;
};

// The headers of the first entry with this address that names any: among the
// favourites in favouritesFile, else among the stations cached in tvCacheFile. Empty
// when neither knows the address, or a file is missing or unusable.
EntryHeaders knownHeaders(const QString& locator, const QString& favouritesFile, const QString& tvCacheFile);

}  // namespace stations
