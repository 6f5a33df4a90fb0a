/*
 * Parses request headers, checks them against a guarded path's requirements, and builds a 403
 * answer or an HLS playlist whose segments all share one fixture file.
 */
#include "support/GuardedStreams.h"

#include <QFile>
#include <QList>

namespace guarded {

RequestHeaders headersOf(const QByteArray& request) {
  RequestHeaders headers;
  const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
  const QList<QByteArray> lines = head.split('\n');
  // Starts at 1 to skip the request line; the '\r' left by splitting on '\n' is removed by
  // trimmed().
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype colon = line.indexOf(':');
    // Skips lines with no colon or with an empty name; a repeated header keeps its last value.
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "user-agent") headers.userAgent = value;
    if (name == "referer") headers.referrer = value;
  }
  return headers;
}

bool allowed(const RequestHeaders& sent, const RequestHeaders& required) {
  // An empty requirement accepts anything, including a missing header.
  return (required.userAgent.isEmpty() || sent.userAgent == required.userAgent) &&
         (required.referrer.isEmpty() || sent.referrer == required.referrer);
}

QByteArray forbidden() {
  return "HTTP/1.0 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: 9\r\nConnection: close\r\n\r\n"
         "Forbidden";
}

QByteArray hlsPlaylist(const QByteArray& base, const QByteArray& prefix, int count) {
  QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:5\n#EXT-X-MEDIA-SEQUENCE:0\n";
  for (int n = 0; n < count; ++n) {
    if (n > 0) playlist += "#EXT-X-DISCONTINUITY\n";
    playlist += "#EXTINF:4.0,\n" + base + prefix + "/seg-" + QByteArray::number(n) + ".ts\n";
  }
  return playlist + "#EXT-X-ENDLIST\n";
}

const QByteArray& segment() {
  // Read once on first use; empty if the fixture cannot be opened.
  static const QByteArray bytes = [] {
    QFile file(QStringLiteral(KVELORA_FIXTURES "/tone-1khz.ts"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return bytes;
}

}  // namespace guarded
