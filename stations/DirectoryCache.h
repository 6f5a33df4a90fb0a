#pragma once
// The station directories' answers and the logos, kept on disk so that an unreachable
// directory still shows its last answer. The folder is "$XDG_CACHE_HOME/kvelora" when
// that variable holds an absolute path, else "~/.cache/kvelora". The path functions
// are cheap; load and save touch the disk, so they run on a worker thread
// (QtConcurrent), never on the GUI thread. The folder is kept bounded by
// stations/CacheTrim.h, from the first save of each run.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "stations/Station.h"

namespace stations::cache {

QString folder();
// One file per search: the text (trimmed, in lower case, as the directory matches it)
// and whether all countries were searched.
QString radioPath(const QString& query, bool allCountries);
QString tvPath();
QString logoPath(const QString& url);

// Writes the stations and when they were fetched, crash-safely (a temporary file
// renamed over the old one). False when the folder or the file cannot be written.
bool saveStations(const QString& path, const QList<Station>& stations, const QDateTime& fetchedAt);

// The stations saved at path, each cleaned again as if fresh from the directory
// (the file may have been edited), with fromCache set and fetchedAt as saved.
// Nothing when the file is missing, not a regular file, too large or unreadable.
std::optional<DirectoryResult> loadStations(const QString& path);

// Whole small files (logos): crash-safe write, bounded read of a regular file.
bool saveBytes(const QString& path, const QByteArray& bytes);
std::optional<QByteArray> loadBytes(const QString& path, qint64 maxBytes);

}  // namespace stations::cache
