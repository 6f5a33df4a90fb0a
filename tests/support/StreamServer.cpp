/*
 * Serves test streams over HTTP from a worker object living on the server's own thread: it accepts
 * connections, parses each request once its headers end, and either answers a document at once or
 * registers a paced stream that a 20 ms timer tops up. The StreamServer facade on the test thread
 * reaches the worker only through blocking queued calls, and the worker calls back into the
 * facade's private methods to log requests and titles and to read settings, all under one mutex.
 * Fixtures are read once, when the worker is built.
 */
#include "support/StreamServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <vector>

#include "support/AsfLoop.h"
#include "support/GuardedStreams.h"

namespace {

// A missing or unreadable fixture yields an empty array; the ASF paths then answer 404 because
// their loop has no header.
QByteArray readFixture(const char* name) {
  QFile file(QStringLiteral(KVELORA_FIXTURES "/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pacing rate for every stream but ASF, including AAC, Ogg and noise.
constexpr int kMp3BytesPerSecond = 6000;  // the fixture is 48 kbit/s CBR
// Audio bytes between ICY metadata blocks, announced to the client as icy-metaint.
constexpr int kIcyMetaInterval = 8192;
constexpr int kTickMs = 20;

// What one connection is sending and how fast.
struct Stream {
  enum class Kind { Mp3, Asf, Noise } kind = Kind::Mp3;
  // A nonzero value replaces the burst-then-rate pacing with exactly this many bytes a second;
  // only /trickle.mp3 sets it, to 1.
  int bytesPerSecond = 0;  // 0: the kind's own rate, after a one-second burst
  bool icy = false;
  qint64 stopAfterBytes = -1;  // end of data after so many bytes
  bool closeAtEnd = false;     // close there, rather than fall silent
  bool jitter = false;
  QElapsedTimer clock;
  qint64 sent = 0;  // media bytes sent, without ICY metadata
  // Where in media the next chunk starts; wraps to 0 at the end of the loop.
  qint64 mp3Offset = 0;
  QByteArray media;  // what an audio stream loops: the MP3 fixture unless the path names another
  QByteArray lastTitle;
  // Whether this connection has sent a title yet, so the first one is always logged.
  bool titleSent = false;
  const AsfLoop* asf = nullptr;  // the ASF file a video stream loops
  qint64 asfIndex = 0;
  QByteArray asfPending;  // the rest of the packet being sent
  // Audio bytes since the last metadata block; chunks are cut so it reaches kIcyMetaInterval
  // exactly.
  qint64 sinceMeta = 0;
  // For jitter: time on the stream's clock until which send() sends nothing.
  qint64 pausedUntilMs = 0;
  // A fixed seed per stream, so every noise connection sends the same byte sequence.
  QRandomGenerator noise{20261212};
};

}  // namespace

class StreamServerWorker : public QObject {
 public:
  // The worker has no Qt parent so it can be moved to the server thread; the server and timer are
  // its children and move with it.
  explicit StreamServerWorker(StreamServer* owner)
      : owner_(owner),
        server_(this),
        ticker_(this),
        mp3_(readFixture("tone-1khz.mp3")),
        aac_(readFixture("tone-1khz.aac")),
        ogg_(readFixture("tone-1khz.ogg")),
        chained_(readFixture("chained-titles.ogg")),
        asf_(readFixture("bars-440hz.asf")),
        tallAsf_(readFixture("blue-over-green-160x320.asf")) {}

  // Port 0 lets the system pick a free port, remembered so setListening(true) reuses it.
  quint16 listen() {
    connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    server_.listen(QHostAddress::LocalHost, 0);
    port_ = server_.serverPort();
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    ticker_.start(kTickMs);
    return port_;
  }

  // Closing the server only refuses new connections, so open ones are cut separately; listening
  // again on port_ keeps earlier URLs valid, and returns false if the port can no longer be taken.
  bool setListening(bool on) {
    if (!on) {
      server_.close();
      cutStreams();
      return true;
    }
    return server_.isListening() || server_.listen(QHostAddress::LocalHost, port_);
  }

  // Emptying the list first stops tick() from writing; abort drops any unsent data.
  void cutStreams() {
    streams_.clear();
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
  }

  // Runs on the worker thread just before the worker is deleted, so sockets are deleted at once
  // rather than deferred.
  void shutdown() {
    ticker_.stop();
    server_.close();
    streams_.clear();
    qDeleteAll(findChildren<QTcpSocket*>());
  }

  // Counts sockets still parented to the worker, so a closed one counts until its deferred
  // deletion runs.
  int openConnections() const { return int(findChildren<QTcpSocket*>().size()); }

 private:
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // Parenting to the worker lets findChildren see the socket and deletes it with the worker.
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
      connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    }
  }

  // A closed connection leaves the stream list on the next tick.
  void drop(QTcpSocket* socket) { socket->deleteLater(); }

  // Bytes collect in the socket's "request" property until a blank line ends the headers; after
  // the answer, further bytes are read and dropped, so a connection is never answered twice.
  void readRequest(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) {
      socket->readAll();
      return;
    }
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) return;
    socket->setProperty("answered", true);
    // The target is the request line's second word, e.g. "/chain?n=2" from "GET /chain?n=2
    // HTTP/1.0"; a malformed line gives an empty target, which ends in the 404 answer.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString target = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
    const guarded::RequestHeaders sent = guarded::headersOf(request);
    // Logged before any check, so refused, dropped and unknown requests appear in the log too.
    owner_->logRequest(target, sent);
    QString path = target.section(QLatin1Char('?'), 0, 0);
    QByteArray prefix;
    // "/guarded/tone.m3u" is answered as "/tone.m3u", with the prefix passed on so its playlist
    // names guarded paths.
    if (path.startsWith(QLatin1String(guarded::kPrefix) + QLatin1Char('/'))) {
      if (!guarded::allowed(sent, owner_->requiredHeaders())) {
        socket->write(guarded::forbidden());
        socket->disconnectFromHost();
        return;
      }
      prefix = guarded::kPrefix;
      path = path.mid(prefix.size());
    }
    // Searches the whole request, lowercased, so a header elsewhere spelt with exactly one space
    // after the colon also counts.
    const bool wantsIcy = request.toLower().contains("icy-metadata: 1");
    answer(socket, path, target, prefix, wantsIcy);
  }

  // Uses the live server's port, so playlist entries point back at this server.
  QByteArray base() const { return QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(server_.serverPort()); }

  // Answers in full with Content-Length, then disconnects once the written data has gone out.
  void sendDocument(QTcpSocket* socket, const QByteArray& type, const QByteArray& body) {
    socket->write("HTTP/1.0 200 OK\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }

  QByteArray asx(const QByteArray& target) const {
    return "<asx version=\"3.0\">\r\n <title>Kvelora test</title>\r\n <entry><ref href=\"" + base() + target +
           "\"/></entry>\r\n</asx>\r\n";
  }

  // prefix: "/guarded" for a guarded path, so the playlists it serves name guarded paths too.
  void answer(QTcpSocket* socket, const QString& path, const QString& target, const QByteArray& prefix, bool wantsIcy) {
    // Checked before every path, so even a known document closes at once, with nothing written.
    if (owner_->dropping(path)) return socket->abort();
    // No answer is written; the connection stays open until the client closes it or streams are
    // cut.
    if (path == QLatin1String("/silent")) return;
    if (path == QLatin1String("/page.html"))
      return sendDocument(
          socket, "text/html; charset=utf-8",
          "<!DOCTYPE html>\r\n<html><head><title>Kvelora</title></head><body><p>Not a stream</p></body></html>\r\n");
    if (path == QLatin1String("/error500")) {
      socket->write("HTTP/1.0 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nError");
      socket->disconnectFromHost();
      return;
    }
    // Each redirects to the other, so a client following them never reaches media.
    if (path == QLatin1String("/redirect-a") || path == QLatin1String("/redirect-b")) {
      const QByteArray next = path == QLatin1String("/redirect-a") ? "/redirect-b" : "/redirect-a";
      socket->write("HTTP/1.0 302 Found\r\nLocation: " + base() + next + "\r\nContent-Length: 0\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    if (path == QLatin1String("/chain")) {
      // A missing or non-numeric n reads as 0. With n=2: /chain?n=1, then /chain?n=0, then
      // /tone.mp3, three playlists in all.
      const int n = QUrlQuery(QUrl(target).query()).queryItemValue(QStringLiteral("n")).toInt();
      const QByteArray next = n > 0 ? "/chain?n=" + QByteArray::number(n - 1) : QByteArray("/tone.mp3");
      return sendDocument(socket, "video/x-ms-asf", asx(next));
    }
    if (path == QLatin1String("/list.asx")) return sendDocument(socket, "video/x-ms-asf", asx("/tone.mp3"));
    if (path == QLatin1String("/self.asx")) return sendDocument(socket, "video/x-ms-asf", asx("/self.asx"));
    if (path == QLatin1String("/play")) return sendDocument(socket, "video/x-ms-asf", asx("/tone.mp3"));
    if (path == QLatin1String("/moved.mp3")) {
      // A relative Location, left to the client to resolve against this server.
      socket->write("HTTP/1.0 302 Found\r\nLocation: /radio.mp3\r\nContent-Length: 0\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    if (path == QLatin1String("/list.m3u"))
      return sendDocument(socket, "audio/x-mpegurl", "#EXTM3U\r\n" + base() + "/bars.asf\r\n");
    if (path == QLatin1String("/local.m3u")) {
      const QUrlQuery query(QUrl(target).query());
      // PATH is fully decoded from the query, then encoded again as a file: URL; the smb: entry is
      // always listed.
      const QString file = query.queryItemValue(QStringLiteral("file"), QUrl::FullyDecoded);
      QByteArray body =
          "#EXTM3U\r\n" + QUrl::fromLocalFile(file).toEncoded() + "\r\nsmb://127.0.0.1/share/tone.mp3\r\n";
      if (query.queryItemValue(QStringLiteral("good")) == QLatin1String("1")) body += base() + "/tone.mp3\r\n";
      return sendDocument(socket, "audio/x-mpegurl", body);
    }
    if (path == QLatin1String("/nested.m3u"))
      return sendDocument(socket, "audio/x-mpegurl", "#EXTM3U\r\n" + base() + "/list.asx\r\n");
    if (path == QLatin1String("/tone.m3u"))
      return sendDocument(socket, "audio/x-mpegurl", "#EXTM3U\r\n" + base() + prefix + "/tone.mp3\r\n");
    if (path == QLatin1String("/live.m3u8"))
      return sendDocument(socket, "application/vnd.apple.mpegurl", guarded::hlsPlaylist(base(), prefix, 60));
    if (path.startsWith(QLatin1String("/seg-")) && path.endsWith(QLatin1String(".ts")))
      return sendDocument(socket, "video/mp2t", guarded::segment());

    // Every path below is a live stream: the MP3 fixture with plain headers, which /tone.mp3 keeps
    // unchanged.
    Stream stream;
    stream.media = mp3_;
    QByteArray headers = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nCache-Control: no-cache\r\n";
    if (path == QLatin1String("/tone.mp3")) {
    } else if (path == QLatin1String("/radio.mp3") || path == QLatin1String("/shoutcast.mp3") ||
               path == QLatin1String("/radio.aac") || path == QLatin1String("/radio.ogg") ||
               path == QLatin1String("/chained.ogg")) {
      // Replaces the whole HTTP status line and drops Cache-Control.
      if (path == QLatin1String("/shoutcast.mp3")) headers = "ICY 200 OK\r\nContent-Type: audio/mpeg\r\n";
      if (path == QLatin1String("/radio.aac")) {
        headers = "HTTP/1.0 200 OK\r\nContent-Type: audio/aac\r\nCache-Control: no-cache\r\n";
        stream.media = aac_;
      } else if (path == QLatin1String("/radio.ogg")) {
        headers = "HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\nCache-Control: no-cache\r\n";
        stream.media = ogg_;
      } else if (path == QLatin1String("/chained.ogg")) {
        headers = "HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\nCache-Control: no-cache\r\n";
        stream.media = chained_;
      }
      headers += "icy-name: Kvelora test radio\r\n";
      // Only a client that asked gets metadata blocks; others get plain audio.
      if (wantsIcy) {
        headers += "icy-metaint: " + QByteArray::number(kIcyMetaInterval) + "\r\n";
        stream.icy = true;
      }
    } else if (path == QLatin1String("/dies.mp3") || path == QLatin1String("/stalls.mp3")) {
      // Two seconds at the MP3 rate: 12000 bytes.
      stream.stopAfterBytes = 2 * kMp3BytesPerSecond;
      stream.closeAtEnd = path == QLatin1String("/dies.mp3");
    } else if (path == QLatin1String("/jitter.mp3")) {
      stream.jitter = true;
    } else if (path == QLatin1String("/trickle.mp3")) {
      stream.bytesPerSecond = 1;
    } else if (path == QLatin1String("/noise.mp3")) {
      stream.kind = Stream::Kind::Noise;
    } else if ((path == QLatin1String("/bars.asf") && !asf_.header().isEmpty()) ||
               (path == QLatin1String("/tall.asf") && !tallAsf_.header().isEmpty())) {
      stream.kind = Stream::Kind::Asf;
      stream.asf = path == QLatin1String("/tall.asf") ? &tallAsf_ : &asf_;
      headers = "HTTP/1.0 200 OK\r\nContent-Type: video/x-ms-asf\r\nCache-Control: no-cache\r\n";
    } else {
      socket->write("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nNot found");
      socket->disconnectFromHost();
      return;
    }
    // The blank line ends the headers; an ASF stream's header object then goes out once, before
    // any packet.
    socket->write(headers + "\r\n");
    if (stream.kind == Stream::Kind::Asf) socket->write(stream.asf->header());
    // Starting the clock now makes the first send() owe the one-second burst.
    stream.clock.start();
    streams_.emplace_back(socket, stream);
    // The burst goes out at once instead of on the next tick.
    send(socket, streams_.back().second);
  }

  void tick() {
    // Entries whose socket was deleted (null pointer) or is no longer connected are removed, as
    // are streams that ended, whose socket is then closed; the index advances only past a kept
    // entry.
    for (std::size_t i = 0; i < streams_.size();) {
      QTcpSocket* socket = streams_[i].first;
      if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        streams_.erase(streams_.begin() + qsizetype(i));
        continue;
      }
      if (!send(socket, streams_[i].second)) {
        streams_.erase(streams_.begin() + qsizetype(i));
        socket->disconnectFromHost();
        continue;
      }
      ++i;
    }
  }

  // Sends what the stream owes by now: one second's burst, then its bit rate.
  // Returns false when the stream has ended and the connection should close.
  bool send(QTcpSocket* socket, Stream& s) {
    const qint64 now = s.clock.elapsed();
    const int rate = s.kind == Stream::Kind::Asf ? s.asf->bytesPerSecond() : kMp3BytesPerSecond;
    // On about one call in ten a pause of 0 to 399 ms starts; since the owed amount grows with the
    // clock, the pause ends in a catch-up burst.
    if (s.jitter) {
      if (now < s.pausedUntilMs) return true;
      if (QRandomGenerator::global()->bounded(10) == 0)
        s.pausedUntilMs = now + QRandomGenerator::global()->bounded(400);
    }
    // MP3 at 500 ms with nothing sent owes 6000 + 3000 − 0 = 9000 bytes. At 1 byte a second, 3.5 s
    // in after 3 bytes sent: 3 − 3 = 0, nothing.
    qint64 due = s.bytesPerSecond > 0 ? s.bytesPerSecond * now / 1000 - s.sent : rate + rate * now / 1000 - s.sent;
    if (s.stopAfterBytes >= 0) {
      // Caps the total at stopAfterBytes; once reached, /dies.mp3 returns false so tick() closes
      // it, while /stalls.mp3 returns true and stays silent.
      due = qMin(due, s.stopAfterBytes - s.sent);
      if (due <= 0) return !s.closeAtEnd;
    }
    // More than four seconds of data still queued (24000 bytes for MP3) skips this call; owed
    // bytes keep growing from the clock and go out together once the client drains.
    if (socket->bytesToWrite() > 4 * rate) return true;  // the client is not reading
    while (due > 0) {
      QByteArray chunk;
      if (s.kind == Stream::Kind::Asf) {
        // A new packet is fetched only after the last one went out whole, so a packet may be split
        // across calls.
        if (s.asfPending.isEmpty()) s.asfPending = s.asf->packet(s.asfIndex++);
        chunk = s.asfPending.left(int(due));
        s.asfPending.remove(0, chunk.size());
      } else if (s.kind == Stream::Kind::Noise) {
        chunk.resize(due);
        for (char& byte : chunk) byte = char(s.noise.bounded(256));
      } else {
        // A chunk stops at the end of the media and at the next metadata point, so the loop's wrap
        // and each metadata block fall between chunks.
        qint64 n = qMin<qint64>(due, s.media.size() - s.mp3Offset);
        if (s.icy) n = qMin<qint64>(n, kIcyMetaInterval - s.sinceMeta);
        chunk = s.media.mid(int(s.mp3Offset), int(n));
        s.mp3Offset = (s.mp3Offset + n) % s.media.size();
      }
      socket->write(chunk);
      s.sent += chunk.size();
      due -= chunk.size();
      // After exactly 8192 audio bytes the current title follows as a metadata block; sent counts
      // only audio, so it marks where the title stands.
      if (s.icy && (s.sinceMeta += chunk.size()) == kIcyMetaInterval) {
        const QByteArray title = owner_->icyTitle();
        if (!s.titleSent || title != s.lastTitle) owner_->logTitle(s.sent, title);
        s.titleSent = true;
        s.lastTitle = title;
        socket->write(icyBlock(title));
        s.sinceMeta = 0;
      }
    }
    return true;
  }

  static QByteArray icyBlock(const QByteArray& title) {
    // An empty title becomes one zero byte: a block announcing no metadata.
    if (title.isEmpty()) return QByteArray(1, '\0');
    QByteArray meta = "StreamTitle='" + title + "';";
    // "StreamTitle='Abc';" is 18 bytes: (18 + 15) / 16 = 2 blocks, padded with zeros to 32, led by
    // a length byte of 2.
    const int blocks = int((meta.size() + 15) / 16);
    meta.resize(blocks * 16, '\0');
    return char(blocks) + meta;
  }

  StreamServer* owner_;
  quint16 port_ = 0;
  QTcpServer server_;
  QTimer ticker_;
  QByteArray mp3_;
  QByteArray aac_;
  QByteArray ogg_;
  QByteArray chained_;
  AsfLoop asf_;
  AsfLoop tallAsf_;
  // QPointer so a socket deleted through drop()'s deleteLater reads as null in tick().
  std::vector<std::pair<QPointer<QTcpSocket>, Stream>> streams_;
};

StreamServer::StreamServer(QObject* parent) : QObject(parent) {
  // Created without a parent and moved before the thread starts; the blocking call makes port_
  // valid once the constructor returns.
  worker_ = new StreamServerWorker(this);
  worker_->moveToThread(&thread_);
  thread_.start();
  QMetaObject::invokeMethod(
      worker_, [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
}

StreamServer::~StreamServer() {
  // Shutdown and deletion run on the worker thread, where the worker's objects live; only then is
  // the thread stopped and joined.
  QMetaObject::invokeMethod(
      worker_,
      [this] {
        worker_->shutdown();
        delete worker_;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

QString StreamServer::url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path; }

QString StreamServer::refusedUrl() {
  // Takes a port the system hands out and closes it again, so nothing of this server listens
  // there.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1/tone.mp3").arg(port);
}

QStringList StreamServer::requests() const {
  QMutexLocker lock(&mutex_);
  return requests_;
}

QByteArrayList StreamServer::userAgents() const {
  QMutexLocker lock(&mutex_);
  return userAgents_;
}

QByteArrayList StreamServer::referrers() const {
  QMutexLocker lock(&mutex_);
  return referrers_;
}

void StreamServer::setRequiredHeaders(const QByteArray& userAgent, const QByteArray& referrer) {
  QMutexLocker lock(&mutex_);
  required_ = {userAgent, referrer};
}

guarded::RequestHeaders StreamServer::requiredHeaders() const {
  QMutexLocker lock(&mutex_);
  return required_;
}

QList<qint64> StreamServer::requestTimes() const {
  QMutexLocker lock(&mutex_);
  return requestTimes_;
}

void StreamServer::clearRequests() {
  QMutexLocker lock(&mutex_);
  requests_.clear();
  requestTimes_.clear();
  userAgents_.clear();
  referrers_.clear();
}

int StreamServer::openConnections() const {
  int count = 0;
  // A blocking queued call waits for the worker thread to run the lambda, so count is filled on
  // return; calling it from the worker thread itself would deadlock. The same holds for
  // setListening and cutStreams.
  QMetaObject::invokeMethod(
      worker_, [this, &count] { count = worker_->openConnections(); }, Qt::BlockingQueuedConnection);
  return count;
}

void StreamServer::setIcyTitle(const QByteArray& raw) {
  QMutexLocker lock(&mutex_);
  icyTitle_ = raw;
}

bool StreamServer::setListening(bool on) {
  bool done = false;
  QMetaObject::invokeMethod(
      worker_, [this, on, &done] { done = worker_->setListening(on); }, Qt::BlockingQueuedConnection);
  return done;
}

void StreamServer::cutStreams() {
  QMetaObject::invokeMethod(
      worker_, [this] { worker_->cutStreams(); }, Qt::BlockingQueuedConnection);
}

void StreamServer::setDropping(const QString& path, bool on) {
  QMutexLocker lock(&mutex_);
  // Removing first keeps each path in the list at most once.
  dropping_.removeAll(path);
  if (on) dropping_.append(path);
}

bool StreamServer::dropping(const QString& path) const {
  QMutexLocker lock(&mutex_);
  return dropping_.contains(path);
}

// Runs on the worker thread; the mutex orders it against the test thread's readers. The time is
// read from QElapsedTimer's reference, the monotonic clock that requestTimes() promises.
void StreamServer::logRequest(const QString& path, const guarded::RequestHeaders& headers) {
  QMutexLocker lock(&mutex_);
  requests_.append(path);
  userAgents_.append(headers.userAgent);
  referrers_.append(headers.referrer);
  QElapsedTimer now;
  now.start();
  requestTimes_.append(now.msecsSinceReference());
}

void StreamServer::logTitle(qint64 audioOffset, const QByteArray& raw) {
  QMutexLocker lock(&mutex_);
  titleChanges_.append({audioOffset, raw});
}

QList<QPair<qint64, QByteArray>> StreamServer::titleChanges() const {
  QMutexLocker lock(&mutex_);
  return titleChanges_;
}

QByteArray StreamServer::icyTitle() const {
  QMutexLocker lock(&mutex_);
  return icyTitle_;
}
