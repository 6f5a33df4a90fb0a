/*
 * Fetches one audio stream with a hand-written HTTP/1.0 request and feeds it into a StreamPipe.
 * open() makes a fresh pipe and connects; sendRequest() runs once the socket connects or finishes
 * its TLS handshake. readSome() then drives the stages: Head parses the status and redirects,
 * accepts or refuses; Body demuxes ICY metadata and pushes audio into the pipe; Ending flushes
 * what was held back and finishes the pipe. Audio the pipe cannot take waits in pending_, and the
 * socket goes unread until the pipe's room callback posts readSome() again.
 */
#include "player/StreamReader.h"

#include <QMetaMethod>
#include <QSslSocket>
#include <QTcpSocket>

#include "player/StreamPipe.h"

namespace {

// Qt stops taking bytes from TCP once the socket buffer holds this much, so a full pipe holds the
// server back too.
constexpr qint64 kSocketBuffer = 64 * 1024;  // read no further ahead of the pipe than this

bool isSecure(const QUrl& url) { return url.scheme() == QLatin1String("https"); }

}  // namespace

StreamReader::StreamReader(QObject* parent) : QObject(parent) {}

StreamReader::~StreamReader() { close(); }

bool StreamReader::mayRead(const QUrl& url) {
  const QString scheme = url.scheme();
  if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) return false;
  static const QStringList kElsewhere = {
      QStringLiteral(".m3u"),  QStringLiteral(".m3u8"), QStringLiteral(".pls"), QStringLiteral(".asx"),
      QStringLiteral(".xspf"), QStringLiteral(".wax"),  QStringLiteral(".wvx"), QStringLiteral(".asf"),
      QStringLiteral(".wmv"),  QStringLiteral(".wma"),  QStringLiteral(".ts"),  QStringLiteral(".mp4"),
      QStringLiteral(".mkv"),  QStringLiteral(".flv"),  QStringLiteral(".avi"), QStringLiteral(".webm"),
      QStringLiteral(".mpd"),  QStringLiteral(".html"), QStringLiteral(".htm"), QStringLiteral(".php"),
  };
  // A query is not part of path(), so "/play.php?id=1" still matches ".php"; lower case makes
  // "/live.M3U8" match.
  const QString path = url.path().toLower();
  for (const QString& extension : kElsewhere)
    if (path.endsWith(extension)) return false;
  return true;
}

void StreamReader::open(const QUrl& url, const StreamHeaders& headers) {
  // Aborting the old pipe wakes anyone still reading it through a shared pointer from pipe().
  close();
  headers_ = headers;
  visited_.clear();
  pipe_ = std::make_shared<StreamPipe>();
  // Room in the pipe resumes reading, by a queued call onto this thread.
  pipe_->setRoomCallback([this] { QMetaObject::invokeMethod(this, &StreamReader::readSome, Qt::QueuedConnection); });
  connectTo(url);
}

void StreamReader::close() {
  dropSocket();
  if (pipe_) {
    // The callback captures this; clearing it before abort() stops libVLC's thread from posting to
    // a reader that is going away.
    pipe_->setRoomCallback(nullptr);
    pipe_->abort();
  }
  stage_ = Stage::Idle;
  demux_.reset();
  pending_.clear();
  lastTitle_.clear();
  titleSeen_ = false;
  tags_ = ogg::OggTags();
}

void StreamReader::dropSocket() {
  if (!socket_) return;
  // Disconnecting first keeps abort() from sending errorOccurred or readyRead here; deleteLater()
  // because this may run inside one of the socket's own signals.
  socket_->disconnect(this);
  socket_->abort();
  socket_->deleteLater();
  socket_ = nullptr;
}

void StreamReader::settle() {
  dropSocket();
  stage_ = Stage::Done;
}

void StreamReader::connectTo(const QUrl& url) {
  dropSocket();
  url_ = url;
  // open() clears this set, so the redirection limit counts per open().
  visited_.insert(url);
  stage_ = Stage::Head;
  head_.clear();
  if (isSecure(url)) {
    auto* secure = new QSslSocket(this);
    socket_ = secure;
    connect(secure, &QSslSocket::encrypted, this, &StreamReader::sendRequest);
    // A certificate problem goes through socketFailed() like any connection error.
    connect(secure, &QSslSocket::sslErrors, this, [this] { socketFailed(); });
    secure->setReadBufferSize(kSocketBuffer);
    secure->connectToHostEncrypted(url.host(), quint16(url.port(443)));
  } else {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &StreamReader::sendRequest);
    socket_->setReadBufferSize(kSocketBuffer);
    socket_->connectToHost(url.host(), quint16(url.port(80)));
  }
  connect(socket_, &QTcpSocket::readyRead, this, &StreamReader::readSome);
  connect(socket_, &QTcpSocket::errorOccurred, this, &StreamReader::socketFailed);
}

// HTTP/1.0, so the answer is never chunked and the server closes when done.
void StreamReader::sendRequest() {
  QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url_.hasQuery()) target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
  // An IPv6 literal must be bracketed in Host, e.g. "[::1]".
  if (host.contains(':')) host = '[' + host + ']';
  const int standard = isSecure(url_) ? 443 : 80;
  if (url_.port() > 0 && url_.port() != standard) host += ':' + QByteArray::number(url_.port());
  // Only a value that passes isSafeValue is written, so no header value can split the request into
  // extra lines.
  const QByteArray agent =
      StreamHeaders::isSafeValue(headers_.userAgent) ? headers_.userAgent.toLatin1() : useragent::http();
  QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nUser-Agent: " + agent +
                       "\r\nAccept: */*\r\nIcy-MetaData: 1\r\nConnection: close\r\n";
  if (StreamHeaders::isSafeValue(headers_.referrer)) request += "Referer: " + headers_.referrer.toLatin1() + "\r\n";
  // Credentials in the locator are joined as "user:password", encoded as UTF-8, then Base64.
  if (!url_.userName().isEmpty())
    request +=
        "Authorization: Basic " +
        (url_.userName(QUrl::FullyDecoded) + QLatin1Char(':') + url_.password(QUrl::FullyDecoded)).toUtf8().toBase64() +
        "\r\n";
  // The empty line ends the headers.
  socket_->write(request + "\r\n");
}

void StreamReader::readSome() {
  // Order matters: a head completed here has its body read in the same call.
  if (stage_ == Stage::Head) readHead();
  if (stage_ == Stage::Body) readBody();
  if (stage_ == Stage::Ending) {  // the server has closed: what waited for room goes, then the end
    // The room callback re-enters here until pending_ drains; only then does the pipe see the end,
    // so the last audio still plays.
    pending_.remove(0, pipe_->write(pending_));
    if (pending_.isEmpty()) {
      stage_ = Stage::Done;
      pipe_->finish();
    }
  }
}

void StreamReader::readHead() {
  // No more than kMaxHeadBytes + 4 bytes ever gather in head_.
  head_ += socket_->read(icy::kMaxHeadBytes + 4 - head_.size());
  const std::optional<icy::ResponseHead> head = icy::parseHead(head_);
  // Head not complete yet: the next readyRead continues.
  if (!head) return;
  const int code = head->code;
  if (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) {
    // Location may be relative; it resolves against the current hop.
    const QUrl next = url_.resolved(QUrl::fromEncoded(head->location));
    const bool web = next.scheme() == QLatin1String("http") || next.scheme() == QLatin1String("https");
    if (!web || next.host().isEmpty() || (isSecure(url_) && !isSecure(next))) {
      settle();
      Q_EMIT declined();  // libVLC answers this one as it always has
    } else if (visited_.contains(next) || visited_.size() > kMaxRedirects) {
      settle();
      Q_EMIT failed(FailureCause::RedirectLoop);
    } else {
      connectTo(next);
    }
    return;
  }
  // Other codes, 401 or 403 among them, fall through to declined() below.
  if (code == 404 || code == 410 || code >= 500) {
    settle();
    Q_EMIT failed(code >= 500 ? FailureCause::ServerError : FailureCause::NotFound);
    return;
  }
  if (code != 200 || !icy::isRadioAudio(*head)) {
    settle();
    Q_EMIT declined();
    return;
  }
  stage_ = Stage::Body;
  demux_.emplace(
      head->metaInterval, [this](QByteArrayView audio) { passAudio(audio); },
      [this](const QByteArray& raw) { passTitle(raw); });
  const QByteArray rest = head_.mid(head->size);
  head_.clear();
  Q_EMIT accepted();
  // A slot connected to accepted() may have called close(), which resets demux_, so the stage is
  // checked again.
  if (stage_ == Stage::Body && !rest.isEmpty()) demux_->feed(rest);
}

// Reads no more than the pipe has room for, so that a paused player holds the
// connection back instead of growing a buffer.
void StreamReader::readBody() {
  // Held-back audio goes first to keep stream order; if it still does not fit, the socket stays
  // unread.
  if (!pending_.isEmpty()) {
    const qsizetype taken = pipe_->write(pending_);
    pending_.remove(0, taken);
    if (!pending_.isEmpty()) return;
  }
  while (socket_ && stage_ == Stage::Body) {
    // When space() finds no room, it marks the writer waiting; the read that brings the pipe down
    // to half its capacity posts readSome() again.
    const qint64 room = qMin<qint64>(pipe_->space(), socket_->bytesAvailable());
    if (room <= 0) break;
    demux_->feed(socket_->read(room));
    if (!pending_.isEmpty()) break;
  }
  // readyRead will not come again after the peer closes; socketFailed() leaves this check to end
  // the body once the bytes are read.
  if (socket_ && socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0) ended();
}

void StreamReader::passAudio(QByteArrayView audio) {
  // Once anything waits in pending_, new audio queues behind it instead of jumping ahead.
  const qsizetype taken = pending_.isEmpty() ? pipe_->write(audio) : 0;
  if (taken < audio.size()) pending_.append(audio.sliced(taken));
  // The copy is made only while something listens.
  if (isSignalConnected(QMetaMethod::fromSignal(&StreamReader::audioRead))) Q_EMIT audioRead(audio.toByteArray());
  tags_.feed(audio, [this](const QString& title) { Q_EMIT tagTitleRead(title); });
}

void StreamReader::passTitle(const QByteArray& raw) {
  // The first title passes even when empty; after that only changes.
  if (titleSeen_ && raw == lastTitle_) return;  // every block repeats the title
  titleSeen_ = true;
  lastTitle_ = raw;
  Q_EMIT titleRead(raw);
}

void StreamReader::socketFailed() {
  if (!socket_) return;
  // In the body, a dropped connection is the stream's end, not a failure.
  if (stage_ == Stage::Body) {
    // What the socket still holds is read first; the pipe then ends.
    if (socket_->bytesAvailable() > 0) return;
    ended();
    return;
  }
  // The error is read before settle() drops the socket.
  const QAbstractSocket::SocketError error = socket_->error();
  settle();
  if (error == QAbstractSocket::ConnectionRefusedError)
    Q_EMIT failed(FailureCause::Refused);
  else if (error == QAbstractSocket::HostNotFoundError)
    Q_EMIT failed(FailureCause::NotFound);
  else
    Q_EMIT declined();
}

void StreamReader::ended() {
  // With the socket gone, the Ending stage flushes pending_ and finishes the pipe, or waits for
  // room.
  dropSocket();
  stage_ = Stage::Ending;
  readSome();
}
