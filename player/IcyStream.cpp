#include "player/IcyStream.h"

#include <utility>

namespace icy {

namespace {

// The value of one header line ("name: value"), matched without regard to case.
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name) {
  for (const QByteArray& line : lines) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(colon + 1).trimmed();
  }
  return QByteArray();
}

bool hasIcyHeader(const QList<QByteArray>& lines) {
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].startsWith("icy-") || lines[i].startsWith("ICY-") || lines[i].startsWith("Icy-")) return true;
  return false;
}

// A block that starts as metadata does ("StreamTitle=" or another key of letters).
bool looksLikeMetadata(const QByteArray& block) {
  qsizetype i = 0;
  while (i < block.size() && ((block[i] >= 'A' && block[i] <= 'Z') || (block[i] >= 'a' && block[i] <= 'z'))) ++i;
  return i > 0 && i < block.size() && block[i] == '=';
}

}  // namespace

std::optional<ResponseHead> parseHead(const QByteArray& buffer) {
  qsizetype end = buffer.indexOf("\r\n\r\n");
  int separator = 4;
  const qsizetype bare = buffer.indexOf("\n\n");
  if (bare >= 0 && (end < 0 || bare < end)) {
    end = bare;
    separator = 2;
  }
  if (end < 0) {
    if (buffer.size() <= kMaxHeadBytes) return std::nullopt;
    return ResponseHead{};  // no head within the bound: not a server the reader talks to
  }
  ResponseHead head;
  head.size = end + separator;
  const QList<QByteArray> lines = buffer.left(end).replace('\r', "").split('\n');
  // "HTTP/1.1 200 OK" from most servers, "ICY 200 OK" from older SHOUTcast ones.
  const QList<QByteArray> status = lines.first().simplified().split(' ');
  if (status.size() < 2 || !(status[0].startsWith("HTTP/") || status[0] == "ICY")) return head;
  bool ok = false;
  head.code = status[1].toInt(&ok);
  if (!ok || head.code < 100 || head.code > 599) head.code = 0;
  head.icyHeaders = status[0] == "ICY" || hasIcyHeader(lines);
  QByteArray type = headerValue(lines, "Content-Type").toLower();
  if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0) type.truncate(semicolon);
  head.contentType = type.trimmed();
  const int interval = headerValue(lines, "icy-metaint").toInt(&ok);
  head.metaInterval = ok && interval > 0 && interval <= kMaxMetaInterval ? interval : 0;
  head.location = headerValue(lines, "Location");
  return head;
}

bool isRadioAudio(const ResponseHead& head) {
  static const QByteArray kTypes[] = {
      "audio/mpeg", "audio/mp3",   "audio/x-mpeg", "audio/mpeg3",     "audio/x-mp3", "audio/aac",
      "audio/aacp", "audio/x-aac", "audio/ogg",    "application/ogg", "audio/opus",  "audio/x-ogg",
  };
  for (const QByteArray& type : kTypes)
    if (head.contentType == type) return true;
  // A radio server that names no type, or a generic one, is still a radio server.
  return head.icyHeaders && (head.contentType.isEmpty() || head.contentType == "application/octet-stream");
}

// "StreamTitle='Artist - It's a song';StreamUrl='';" and the block padded with NULs.
// A title may hold apostrophes, so it ends at the first "';", as servers write it.
QByteArray streamTitle(const QByteArray& metadata) {
  const QByteArray text = metadata.left(metadata.indexOf('\0') < 0 ? metadata.size() : metadata.indexOf('\0'));
  const QByteArray key = "streamtitle=";
  const qsizetype at = text.toLower().indexOf(key);
  if (at < 0) return QByteArray();
  QByteArray value = text.mid(at + key.size());
  if (value.startsWith('\'') || value.startsWith('"')) {
    const char quote = value[0];
    value.remove(0, 1);
    qsizetype close = value.indexOf(QByteArray(1, quote) + ';');
    if (close < 0) close = value.endsWith(quote) ? value.size() - 1 : value.indexOf(';');
    return close < 0 ? value : value.left(close);
  }
  const qsizetype close = value.indexOf(';');
  return close < 0 ? value : value.left(close);
}

IcyDemux::IcyDemux(int metaInterval, AudioSink audio, TitleSink title)
    : interval_(metaInterval), audio_(std::move(audio)), title_(std::move(title)), audioLeft_(metaInterval) {}

void IcyDemux::feed(QByteArrayView bytes) {
  if (interval_ <= 0) {
    if (!bytes.isEmpty()) audio_(bytes);
    return;
  }
  while (!bytes.isEmpty()) {
    switch (stage_) {
      case Stage::Audio: {
        const qsizetype n = qMin(audioLeft_, bytes.size());
        audio_(bytes.first(n));
        bytes = bytes.sliced(n);
        audioLeft_ -= n;
        if (audioLeft_ == 0) stage_ = Stage::Length;
        break;
      }
      case Stage::Length:
        blockLength_ = 16 * qsizetype(static_cast<unsigned char>(bytes.front()));
        bytes = bytes.sliced(1);
        block_.clear();
        if (blockLength_ == 0) {
          audioLeft_ = interval_;
          stage_ = Stage::Audio;
        } else {
          stage_ = Stage::Block;
        }
        break;
      case Stage::Block: {
        const qsizetype n = qMin(blockLength_ - block_.size(), bytes.size());
        block_.append(bytes.first(n));
        bytes = bytes.sliced(n);
        if (block_.size() == blockLength_) finishBlock();
        break;
      }
    }
  }
}

// A block is its text and NULs up to a multiple of 16. A length byte that claimed more
// than that swallowed audio: what follows the text's own 16-byte blocks goes back to
// the audio, and the count to the next block runs from the text's real end, as the
// server counted. A block that is not metadata at all is audio read out of step.
void IcyDemux::finishBlock() {
  stage_ = Stage::Audio;
  audioLeft_ = interval_;
  const QByteArray block = std::exchange(block_, QByteArray());
  if (!looksLikeMetadata(block)) {
    audio_(block);
    audioLeft_ = qMax<qsizetype>(1, interval_ - block.size());
    return;
  }
  qsizetype text = block.indexOf('\0');
  if (text < 0) text = block.lastIndexOf(';') + 1;
  const qsizetype real = qMin(block.size(), (text + 15) / 16 * 16);
  bool padded = true;
  for (qsizetype i = text; i < real && padded; ++i) padded = block[i] == '\0';
  qsizetype tail = 0;
  for (qsizetype i = real; i < block.size(); ++i) {
    if (block[i] != '\0') {
      tail = block.size() - real;
      break;
    }
  }
  title_(streamTitle(block.left(text)));
  if (padded && tail > 0) {
    audio_(QByteArrayView(block).sliced(real));
    audioLeft_ = qMax<qsizetype>(1, interval_ - tail);
  }
}

}  // namespace icy
