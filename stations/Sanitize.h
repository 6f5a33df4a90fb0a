#pragma once
// Cleaning what the station directories send before anything shows or plays it. Pure
// functions of their arguments: callable from any thread.
#include <QString>
#include <QUrl>
#include <optional>

#include "stations/Station.h"

namespace stations {

// Bounds for the fields of a station.
inline constexpr int kMaxNameChars = 200;
inline constexpr int kMaxTagsChars = 300;
inline constexpr int kMaxCodecChars = 16;
inline constexpr int kMaxUrlChars = 2048;

// The text with HTML entities decoded and HTML tags removed (in one pass, nested ones
// with all they hold), control characters and direction controls (marks, embeddings,
// overrides, isolates) dropped, runs of white space made one space, trimmed, and cut
// to at most maxChars characters (never inside a surrogate pair).
QString cleanText(const QString& raw, int maxChars);

// True for a valid absolute http, https, mms, mmsh or rtsp address with a host.
bool isPlayableScheme(const QUrl& url);

// True when every word of searchText occurs, case-insensitively, in the station's
// name or tags. An empty search matches every station.
bool matches(const Station& station, const QString& searchText);

// The station with every field cleaned and bounded: name, tags and codec through
// cleanText (an empty name becomes the address), the logo kept only when it is an
// http(s) address, the id only when it looks like a UUID, a negative bit rate made 0,
// the user agent and referrer as EntryHeaders.h cleans them.
// Nothing when the address is not playable or breaks the rules of an address the user
// types (AddressCheck.h), its length among them.
std::optional<Station> cleanStation(const Station& raw);

// The stations in their order, each stream once: a later station with the address of
// an earlier one is left out.
QList<Station> withoutDuplicates(const QList<Station>& stations);

}  // namespace stations
