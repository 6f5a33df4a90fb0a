#pragma once
// A local HTTP stream server for tests: it listens on 127.0.0.1 on a free port, on a
// thread of its own (so a busy or blocked test thread never starves a stream), and
// serves the committed fixtures as endless live streams plus the misbehaving cases a
// player meets on the air.
//
//   StreamServer server;                       // listening once constructed
//   player.setURL(server.url("/tone.mp3"));
//   QTRY_VERIFY(server.requests().contains(QStringLiteral("/tone.mp3")));
//
// Paths (any query string is kept in the request log and otherwise ignored):
//   /tone.mp3    endless live MP3, a 1 kHz tone, paced at its bit rate after a 1 s burst
//   /radio.mp3   the same with an ICY station name; a client that asks for ICY metadata
//                gets StreamTitle=setIcyTitle()'s bytes, sent as they are, in every
//                metadata block, so a title set mid-stream goes out in the next block
//   /radio.aac, /radio.ogg  the same ICY radio looping the AAC (ADTS) and Ogg Vorbis tone fixtures,
//                as audio/aac and audio/ogg; each loop of the Ogg file is a new logical stream
//   /chained.ogg the same ICY radio looping three short Ogg Vorbis songs, each a logical
//                stream of its own whose comments name it ("Гурт А - Перша пісня", "Друга",
//                "Гурт В - Третя/../x"); with no ICY title set it names nothing else, as
//                Icecast serves Ogg
//   /shoutcast.mp3  /radio.mp3 answered with the status line "ICY 200 OK", as older
//                SHOUTcast servers answer
//   /moved.mp3   302 Found, pointing at /radio.mp3
//   /bars.asf    endless live ASF: WMV colour bars 176x144 and a 440 Hz WMA tone; the
//                header is sent once and the packets loop with their times moved on
//   /tall.asf    the same kind of stream, video only: 160x320, its top half blue
//                (#2040ff), its bottom half green (#20e040)
//   /dies.mp3    the MP3 stream for about two seconds, then the connection closes
//   /stalls.mp3  the MP3 stream for about two seconds, then nothing, connection kept open
//   /jitter.mp3  the MP3 stream in bursts with random gaps of up to 400 ms
//   /list.asx    ASX playlist pointing at /tone.mp3
//   /list.m3u    M3U playlist pointing at /bars.asf
//   /nested.m3u  M3U playlist pointing at /list.asx
//   /tone.m3u    M3U playlist pointing at /tone.mp3
//   /live.m3u8   HLS playlist of 60 MPEG-TS segments /seg-N.ts, each four seconds of the tone
//   /local.m3u?file=PATH&good=1  M3U playlist naming the local file PATH (file:) and an
//                smb: share, then, with good=1, /tone.mp3
//   /play?id=N   a playlist generator: no playlist extension, answers an ASX pointing at
//                /tone.mp3 with the content type video/x-ms-asf
//   /self.asx    an ASX playlist whose only entry is itself
//   /silent      accepts, reads the request, never answers
//   /trickle.mp3 the MP3 stream at one byte a second
//   /noise.mp3   endless random bytes sent as audio/mpeg, at the MP3 rate
//   /page.html   an HTML page
//   /error500    500 Internal Server Error
//   /redirect-a  302 Found to /redirect-b, which points back at /redirect-a
//   /chain?n=N   an ASX naming /chain?n=N-1; /chain?n=0 names /tone.mp3, so N+1 playlists lead to the tone
//   anything else  404 Not Found
//   /guarded/…   any path above, refused with 403 Forbidden unless the request carries
//                the user agent and referrer of setRequiredHeaders(); the playlists it
//                serves (/guarded/tone.m3u, /guarded/live.m3u8) name guarded paths
// refusedUrl() gives an address on 127.0.0.1 where nothing listens.
//
// Outages, for the player's reconnection: setListening(false) cuts every connection and
// refuses new ones until setListening(true) listens again on the same port;
// setDropping(path, true) accepts and logs requests for path and closes them at once.
#include <QByteArray>
#include <QByteArrayList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include "support/GuardedStreams.h"

class StreamServerWorker;

class StreamServer : public QObject {
  Q_OBJECT
 public:
  explicit StreamServer(QObject* parent = nullptr);
  ~StreamServer() override;

  quint16 port() const { return port_; }
  QString url(const QString& path) const;  // "http://127.0.0.1:<port>" + path
  static QString refusedUrl();             // a closed port on 127.0.0.1

  QStringList requests() const;        // request paths in arrival order, with query
  QByteArrayList userAgents() const;   // each request's User-Agent, in the same order (empty: none)
  QByteArrayList referrers() const;    // each request's Referer, in the same order (empty: none)
  QList<qint64> requestTimes() const;  // when each came, in ms of a monotonic clock (QElapsedTimer's)
  void clearRequests();
  int openConnections() const;  // connections the server still holds

  void setIcyTitle(const QByteArray& raw);  // StreamTitle bytes for /radio.* and /shoutcast.mp3
  // Every title that went out different from the one before on its connection (the
  // first included), with the count of audio bytes sent before it: where the change
  // stands in the stream.
  QList<QPair<qint64, QByteArray>> titleChanges() const;
  // What /guarded/… insists on; an empty value is not checked.
  void setRequiredHeaders(const QByteArray& userAgent, const QByteArray& referrer);

  bool setListening(bool on);                      // false: cut every connection, refuse new ones
  void cutStreams();                               // close every open connection now
  void setDropping(const QString& path, bool on);  // close requests for path at once

 private:
  friend class StreamServerWorker;
  void logRequest(const QString& path, const guarded::RequestHeaders& headers);
  guarded::RequestHeaders requiredHeaders() const;
  QByteArray icyTitle() const;
  void logTitle(qint64 audioOffset, const QByteArray& raw);
  bool dropping(const QString& path) const;

  QThread thread_;
  StreamServerWorker* worker_ = nullptr;
  quint16 port_ = 0;
  mutable QMutex mutex_;
  QStringList requests_;
  QList<qint64> requestTimes_;
  QByteArrayList userAgents_;
  QByteArrayList referrers_;
  guarded::RequestHeaders required_;
  QByteArray icyTitle_;
  QList<QPair<qint64, QByteArray>> titleChanges_;
  QStringList dropping_;
};
