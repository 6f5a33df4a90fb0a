#pragma once
// A station as the directories deliver it, and one directory answer. Plain values:
// safe to copy between threads.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include "stations/FetchFailure.h"

struct Station {
  QString name;     // cleaned (see Sanitize.h), never empty: falls back to the address
  QString url;      // a playable address: http, https, mms, mmsh or rtsp only
  QString tags;     // comma-separated tags (radio) or the group title (TV), cleaned
  QString codec;    // "MP3", "AAC"… (radio), may be empty
  int bitrate = 0;  // kbit/s, 0 when unknown
  QString logo;     // http(s) address of a logo, or empty
  QString id;       // Radio Browser's station UUID, empty for others
  // The HTTP user agent and referrer the stream's server insists on (iptv-org names
  // them; see EntryHeaders.h), cleaned; empty for none.
  QString userAgent{};
  QString referrer{};

  friend bool operator==(const Station&, const Station&) = default;
};

struct DirectoryResult {
  QList<Station> stations;
  stations::FetchFailure failure = stations::FetchFailure::none;  // why the directory gave no fresh answer
  int httpStatus = 0;                                             // the server's status, for FetchFailure::httpStatus
  QDateTime fetchedAt;     // when these stations came from the directory (old when from the cache)
  bool fromCache = false;  // true when the directory could not be reached and the cache answered

  bool failed() const { return failure != stations::FetchFailure::none; }
};

Q_DECLARE_METATYPE(Station)
Q_DECLARE_METATYPE(DirectoryResult)
