#pragma once
// The parts of the test stream server that look at a request's headers: reading the
// User-Agent and Referer a client sent, refusing a request whose headers are not the
// ones a guarded path insists on (as servers of some TV channels refuse any player but
// their own page's), and an HLS playlist of MPEG-TS segments, so a test can see
// whether a client's headers reach the segment requests too. Plain functions: any
// thread.
#include <QByteArray>

namespace guarded {

// Paths under this prefix are refused (403 Forbidden) unless the request carries the
// required user agent and referrer.
inline constexpr char kPrefix[] = "/guarded";

struct RequestHeaders {
  QByteArray userAgent;  // empty when the request had none
  QByteArray referrer;
};

// The User-Agent and Referer of a raw request (its line and headers, up to the blank
// line); header names in any case, values trimmed.
RequestHeaders headersOf(const QByteArray& request);

// Whether the request may pass: each non-empty requirement must equal what it sent.
bool allowed(const RequestHeaders& sent, const RequestHeaders& required);

// "403 Forbidden" with a short body, as a server refusing a client answers.
QByteArray forbidden();

// An HLS media playlist of `count` four-second segments, "<base><prefix>/seg-<n>.ts",
// each the committed tone in MPEG-TS, with a discontinuity between segments because
// every one starts its clock again; ends with #EXT-X-ENDLIST.
QByteArray hlsPlaylist(const QByteArray& base, const QByteArray& prefix, int count);

// The segment's bytes: the tone as MPEG-TS (the same for every n).
const QByteArray& segment();

}  // namespace guarded
