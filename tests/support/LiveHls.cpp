/*
 * Keeps a live HLS window on an HttpServer. The constructor loads the four fixture segments,
 * publishes the master playlist and calls advance() once, so the variant exists before the first
 * tick. A 200 ms timer then calls advance(), which rebuilds the variant only when the two-second
 * segment index changes, so the window moves at most 200 ms after each boundary.
 */
#include "support/LiveHls.h"

#include <QFile>
#include <QTimer>

namespace {

constexpr int kSegmentMs = 2000;
constexpr int kWindow = 3;
constexpr int kFixtures = 4;

const QByteArray kPlaylistType = QByteArrayLiteral("application/vnd.apple.mpegurl");

QByteArray masterPlaylist() {
  return QByteArrayLiteral(
      "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=120000,RESOLUTION=176x144,CODECS=\"avc1.42c00d,mp4a.40.2\"\n"
      "variant.m3u8\n");
}

}  // namespace

LiveHls::LiveHls(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
  for (int n = 0; n < kFixtures; ++n) {
    QFile file(QStringLiteral(KVELORA_FIXTURES "/bars-hls-%1.ts").arg(n));
    if (!file.open(QIODevice::ReadOnly)) qFatal("LiveHls: no fixture %s", qPrintable(file.fileName()));
    segments_.append(file.readAll());
  }
  setMasterGone(false);
  clock_.start();
  advance();
  connect(timer_, &QTimer::timeout, this, &LiveHls::advance);
  timer_->start(200);
}

QString LiveHls::url() const { return server_.base() + QStringLiteral("/tv/live.m3u8"); }

void LiveHls::setMasterGone(bool gone) {
  if (gone)
    server_.removePage(QStringLiteral("/tv/live.m3u8"));
  else
    server_.setPage(QStringLiteral("/tv/live.m3u8"), masterPlaylist(), kPlaylistType);
}

void LiveHls::advance() {
  // At 4.5 s first is 2, so the media sequence is 2, the discontinuity sequence is 0 and the
  // window holds segments 2 to 4, with a tag before seg-4 because it starts the next loop. At 8.1
  // s first is 4, so the discontinuity sequence is 1 and there is no tag, since seg-4 now opens
  // the window.
  const qint64 first = clock_.elapsed() / kSegmentMs;
  if (first == first_) return;
  first_ = first;
  // Each loop of the fixtures starts its times again: a discontinuity, counted for the window.
  QByteArray playlist =
      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) +
      "\n#EXT-X-DISCONTINUITY-SEQUENCE:" + QByteArray::number(first / kFixtures) + '\n';
  for (qint64 n = first; n < first + kWindow; ++n) {
    const QString path = QStringLiteral("/tv/seg-%1.ts").arg(n);
    // Pages of earlier segments are never removed, so they stay served.
    server_.setPage(path, segments_[int(n % kFixtures)], QByteArrayLiteral("video/mp2t"));
    if (n > first && n % kFixtures == 0) playlist += "#EXT-X-DISCONTINUITY\n";
    // mid(4) drops the leading /tv/, which leaves a path relative to the variant's URL.
    playlist += "#EXTINF:2.0,\n" + path.mid(4).toUtf8() + '\n';
  }
  server_.setPage(QStringLiteral("/tv/variant.m3u8"), playlist, kPlaylistType);
}
