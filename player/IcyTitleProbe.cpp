/*
 * Fetches the current title of an ICY radio stream over plain HTTP and reports it once through
 * finished. start opens a QTcpSocket, sendRequest asks for metadata over HTTP/1.0, and readSome
 * moves the answer through the Headers, Audio, MetaLength and Meta stages. It skips the first
 * icy-metaint bytes of audio and reads the first metadata block. A redirect opens a new socket
 * under the same deadline. An error, timeout, refused answer or empty block ends the probe with an
 * empty title, while cancel and a new start drop the socket with no signal.
 */
#include "player/IcyTitleProbe.h"

#include <QTcpSocket>

namespace {

// The value of one header line ("name: value"), matched without regard to case.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name) {
  // The first line whose name before the colon matches wins; a missing header gives an empty
  // value, on which toInt fails.
  for (const QByteArray& line : lines) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return QByteArray();
}

}  // namespace

// The timer is a child so that it moves to another thread with the probe.
IcyTitleProbe::IcyTitleProbe(QObject* parent) : QObject(parent), deadline_(this) {
  deadline_.setSingleShot(true);
  deadline_.setInterval(kTimeoutMs);
  // When the one-shot deadline fires, the probe ends with an empty title.
  connect(&deadline_, &QTimer::timeout, this, [this] { finish(QByteArray()); });
}

IcyTitleProbe::~IcyTitleProbe() { cancel(); }

bool IcyTitleProbe::start(const QUrl& url, const QByteArray& userAgent, const QByteArray& referrer) {
  // Cancelling first drops an earlier probe's socket, so that probe never reports; a refused
  // address returns false with no signal.
  cancel();
  if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) return false;
  userAgent_ = userAgent;
  referrer_ = referrer;
  redirects_ = 0;
  deadline_.start();  // one limit for the whole probe, redirects included
  connectTo(url);
  return true;
}

void IcyTitleProbe::cancel() {
  deadline_.stop();
  dropSocket();
}

void IcyTitleProbe::dropSocket() {
  if (!socket_) return;
  // Disconnecting before abort keeps the abort's own error from reaching finish; deleteLater is
  // used because this can run inside one of the socket's signals.
  socket_->disconnect(this);
  socket_->abort();
  socket_->deleteLater();
  socket_ = nullptr;
}

void IcyTitleProbe::finish(const QByteArray& rawTitle) {
  // A null socket means the probe has already ended, so a late timeout or error cannot emit twice;
  // cancelling before the emit lets a slot call start again.
  if (!socket_) return;
  cancel();
  Q_EMIT finished(rawTitle);
}

void IcyTitleProbe::connectTo(const QUrl& url) {
  dropSocket();
  url_ = url;
  stage_ = Stage::Headers;
  buffer_.clear();
  socket_ = new QTcpSocket(this);
  // Caps what Qt buffers unread, so a server cannot pile up data while the probe waits.
  socket_->setReadBufferSize(kMaxHeaderBytes);
  connect(socket_, &QTcpSocket::connected, this, &IcyTitleProbe::sendRequest);
  connect(socket_, &QTcpSocket::readyRead, this, &IcyTitleProbe::readSome);
  connect(socket_, &QTcpSocket::errorOccurred, this, [this] { finish(QByteArray()); });
  // An address with no port uses 80.
  socket_->connectToHost(url.host(), quint16(url.port(80)));
}

// HTTP/1.0, so the answer is never chunked and the server closes when done.
void IcyTitleProbe::sendRequest() {
  QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
  if (target.isEmpty()) target = "/";
  if (url_.hasQuery()) target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
  // Port 8000 gives "host:8000"; port 80 or no port leaves the host alone.
  if (url_.port() > 0 && url_.port() != 80) host += ':' + QByteArray::number(url_.port());
  QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nUser-Agent: " + userAgent_ +
                       "\r\nAccept: */*\r\nIcy-MetaData: 1\r\nConnection: close\r\n";
  if (!referrer_.isEmpty()) request += "Referer: " + referrer_ + "\r\n";
  // Credentials in the address are sent as Basic: the base64 of the UTF-8 "user:password".
  if (!url_.userName().isEmpty())
    request +=
        "Authorization: Basic " +
        (url_.userName(QUrl::FullyDecoded) + QLatin1Char(':') + url_.password(QUrl::FullyDecoded)).toUtf8().toBase64() +
        "\r\n";
  socket_->write(request + "\r\n");
}

void IcyTitleProbe::readSome() {
  // socket_ is checked on each turn, because finish and connectTo clear or replace it inside the
  // loop.
  while (socket_ && socket_->bytesAvailable() > 0) {
    switch (stage_) {
      case Stage::Headers:
        // No more than kMaxHeaderBytes + 4 bytes are held, which leaves room for the blank line
        // after a head at the bound.
        buffer_ += socket_->read(kMaxHeaderBytes + 4 - buffer_.size());
        // A false result means the probe ended or a redirect opened a new socket, so the old
        // socket's bytes are left unread.
        if (!readHeaders()) return;
        break;
      case Stage::Audio: {
        const qint64 skipped = socket_->skip(audioLeft_);
        // skip discards audio without copying it; if nothing was skipped, reading waits for the
        // next readyRead.
        if (skipped <= 0) return;
        audioLeft_ -= skipped;
        if (audioLeft_ == 0) stage_ = Stage::MetaLength;
        break;
      }
      case Stage::MetaLength: {
        char length = 0;
        socket_->getChar(&length);
        metaLength_ = 16 * int(static_cast<unsigned char>(length));
        // The length byte counts 16-byte units, and 0 means the first block has no title, so the
        // probe stops there.
        if (metaLength_ == 0) return finish(QByteArray());
        stage_ = Stage::Meta;
        break;
      }
      case Stage::Meta:
        buffer_ += socket_->read(metaLength_ - buffer_.size());
        // buffer_ is empty on entry, because readHeaders cleared it.
        if (buffer_.size() == metaLength_) return finish(streamTitle(buffer_));
        break;
    }
  }
}

// Reads the status line and headers once they are complete; follows a redirect, or
// moves on to the audio before the first metadata block.
bool IcyTitleProbe::readHeaders() {
  qsizetype end = buffer_.indexOf("\r\n\r\n");
  int separator = 4;
  if (end < 0) {
    // A CRLF blank line is looked for first, then a bare LF one.
    end = buffer_.indexOf("\n\n");
    separator = 2;
  }
  if (end < 0) {
    if (buffer_.size() > kMaxHeaderBytes) finish(QByteArray());
    // True asks for more bytes; past the bound the probe ends, socket_ becomes null and false
    // comes back.
    return socket_ != nullptr;
  }
  const QByteArray rest = buffer_.mid(end + separator);
  const QList<QByteArray> lines = buffer_.left(end).replace('\r', "").split('\n');
  // "HTTP/1.1 200 OK" from most servers, "ICY 200 OK" from older SHOUTcast ones.
  const QList<QByteArray> status = lines.first().simplified().split(' ');
  // A status with no number gives 0, which the check below refuses.
  const int code = status.size() > 1 ? status[1].toInt() : 0;
  if (code == 301 || code == 302 || code == 303 || code == 307 || code == 308) {
    // Location is resolved against the current address, so a relative one works.
    const QUrl next = url_.resolved(QUrl::fromEncoded(headerValue(lines, "Location")));
    // The redirect count covers the whole probe, and a redirect to https also ends it.
    if (++redirects_ > kMaxRedirects || next.scheme() != QLatin1String("http") || next.host().isEmpty()) {
      finish(QByteArray());
      return false;
    }
    // connectTo drops the current socket; false stops readSome from reading it further.
    connectTo(next);
    return false;
  }
  bool ok = false;
  const int interval = headerValue(lines, "icy-metaint").toInt(&ok);
  if (code != 200 || !ok || interval <= 0 || interval > kMaxMetaInterval) {
    finish(QByteArray());
    return false;
  }
  // Whatever came after the headers is audio, and perhaps the metadata already.
  buffer_.clear();
  audioLeft_ = interval;
  stage_ = Stage::Audio;
  // With an interval of 8192 and 10000 bytes after the head, all 8192 are audio, rest[8192] is the
  // length byte (2 means 32 bytes), and the block is complete at once.
  const qsizetype audio = qMin<qsizetype>(rest.size(), interval);
  audioLeft_ -= audio;
  if (audioLeft_ > 0) return true;
  stage_ = Stage::MetaLength;
  // If the rest ends exactly at the interval, the length byte has not arrived yet.
  if (rest.size() == audio) return true;
  metaLength_ = 16 * int(static_cast<unsigned char>(rest[audio]));
  if (metaLength_ == 0) {
    finish(QByteArray());
    return false;
  }
  stage_ = Stage::Meta;
  // mid takes at most the block, and any bytes after it are ignored.
  buffer_ = rest.mid(audio + 1, metaLength_);
  if (buffer_.size() == metaLength_) {
    finish(streamTitle(buffer_));
    return false;
  }
  return true;
}

// "StreamTitle='Artist - It's a song';StreamUrl='';" and the block padded with NULs.
// A title may hold apostrophes, so it ends at the first "';", as servers write it.
QByteArray IcyTitleProbe::streamTitle(const QByteArray& metadata) {
  const QByteArray text = metadata.left(metadata.indexOf('\0') < 0 ? metadata.size() : metadata.indexOf('\0'));
  const QByteArray key = "streamtitle=";
  // A lower-cased copy finds the key without regard to case; its offsets match the original.
  const qsizetype at = text.toLower().indexOf(key);
  if (at < 0) return QByteArray();
  QByteArray value = text.mid(at + key.size());
  if (value.startsWith('\'') || value.startsWith('"')) {
    const char quote = value[0];
    value.remove(0, 1);
    // After the quote is removed, "It's';" ends at the "';" found at index 4, which gives "It's";
    // without that pair, a trailing quote is dropped or the value is cut at the first ';'.
    qsizetype close = value.indexOf(QByteArray(1, quote) + ';');
    if (close < 0) close = value.endsWith(quote) ? value.size() - 1 : value.indexOf(';');
    return close < 0 ? value : value.left(close);
  }
  const qsizetype close = value.indexOf(';');
  return close < 0 ? value : value.left(close);
}
