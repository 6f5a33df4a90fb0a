#pragma once
// The HTTP user agent and referrer a stream asks for, as playlists name them. iptv-org
// marks streams whose servers refuse other clients with "#EXTVLCOPT:http-user-agent=…"
// and "#EXTVLCOPT:http-referrer=…" lines before the address, or with
// http-user-agent="…" and http-referrer="…" attributes on #EXTINF. The values come from
// anyone who edits a playlist, so they are cleaned and bounded here before anything
// keeps or sends them. Pure functions: callable from any thread.
#include <QString>

#include "stations/ExtM3u.h"

namespace stations {

inline constexpr int kMaxUserAgentChars = 512;

// The user agent with runs of spaces made one, trimmed; empty when it holds a control
// character or line break, a character outside printable ASCII (an HTTP header cannot
// carry it as written), or more than kMaxUserAgentChars characters.
QString cleanUserAgent(const QString& raw);

// The referrer as an absolute http(s) address with a host, fully encoded (so plain
// ASCII); empty when it is anything else, holds a control character or line break, or
// is longer than an address may be (kMaxUrlChars).
QString cleanReferrer(const QString& raw);

struct EntryHeaders {
  QString userAgent;
  QString referrer;
};

// The entry's cleaned headers: an #EXTVLCOPT line wins over an #EXTINF attribute, and
// the common misspelling "http-referer" is read as well.
EntryHeaders headersOf(const M3uEntry& entry);

// Puts the headers on the entry as #EXTVLCOPT options (which other players read too);
// empty values are left out.
void setHeaders(M3uEntry& entry, const QString& userAgent, const QString& referrer);

}  // namespace stations
