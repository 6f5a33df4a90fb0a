#pragma once
// Keeps the cache folder (stations/DirectoryCache.h) bounded: logos and search answers
// each have a size limit and an age limit, and the oldest files (by the time they were
// written) go first. The TV list, the opening list of radio stations (an empty search,
// either country choice) and the search answer written last are kept whatever their
// age: offline, the catalogue page shows them with their age. The trim touches the
// disk, so it runs on a worker thread: trimOnceInBackground() is called after each
// save and trims once per run.
#include <QDateTime>
#include <QtGlobal>

namespace stations::cache {

struct Limits {
  qint64 logoBytes = qint64{50} << 20;
  int logoDays = 30;
  qint64 answerBytes = qint64{20} << 20;
  int answerDays = 7;
};

// Removes what is past the limits, as of now. Any thread but the GUI thread.
void trim(const Limits& limits, const QDateTime& now);

// The first call in a run starts trim(Limits(), now) on Qt's thread pool; later calls
// do nothing. Any thread.
void trimOnceInBackground();

}  // namespace stations::cache
