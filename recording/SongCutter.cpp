#include "recording/SongCutter.h"

#include <array>

namespace recording {

namespace {

quint8 byteAt(const QByteArray& bytes, qsizetype at) { return static_cast<quint8>(bytes[at]); }

// MPEG audio (layers I to III, MPEG 1, 2 and 2.5): the frame length its four header
// bytes give, 0 when they are no valid header.
qsizetype mpegFrameLength(quint8 b0, quint8 b1, quint8 b2) {
  if (b0 != 0xFF || (b1 & 0xE0) != 0xE0) return 0;
  const int version = (b1 >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5, 1: reserved
  const int layer = (b1 >> 1) & 3;    // 3: I, 2: II, 1: III, 0: reserved (ADTS uses it)
  const int bitrateIndex = b2 >> 4;
  const int rateIndex = (b2 >> 2) & 3;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  static constexpr std::array<std::array<int, 15>, 5> kKbits{{
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, layers II, III
  }};
  static constexpr std::array<std::array<int, 3>, 4> kRates{
      {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const qint64 bitrate = qint64(kKbits[table][bitrateIndex]) * 1000;
  const int rate = kRates[version][rateIndex];
  const int padding = (b2 >> 1) & 1;
  if (layer == 3) return (12 * bitrate / rate + padding) * 4;
  if (layer == 1 && !mpeg1) return 72 * bitrate / rate + padding;
  return 144 * bitrate / rate + padding;
}

// AAC in ADTS: the frame length its header gives, 0 when it is no valid header.
qsizetype adtsFrameLength(const QByteArray& b, qsizetype at) {
  if (byteAt(b, at) != 0xFF || (byteAt(b, at + 1) & 0xF6) != 0xF0) return 0;
  if (((byteAt(b, at + 2) >> 2) & 0xF) >= 13) return 0;  // sampling frequency index
  const qsizetype length =
      (qsizetype(byteAt(b, at + 3) & 3) << 11) | (qsizetype(byteAt(b, at + 4)) << 3) | (byteAt(b, at + 5) >> 5);
  const qsizetype headerLength = (byteAt(b, at + 1) & 1) ? 7 : 9;
  return length > headerLength ? length : 0;
}

constexpr qsizetype kOggHeadBytes = 27;
constexpr quint8 kOggContinued = 0x01;
constexpr quint8 kOggBegins = 0x02;

qint64 oggGranule(const QByteArray& b, qsizetype at) {
  quint64 value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | byteAt(b, at + 6 + i);
  return static_cast<qint64>(value);
}

}  // namespace

QString extensionOf(AudioFormat format) {
  switch (format) {
    case AudioFormat::Mp3: return QStringLiteral(".mp3");
    case AudioFormat::Aac: return QStringLiteral(".aac");
    case AudioFormat::Ogg: return QStringLiteral(".ogg");
    case AudioFormat::Unknown: break;
  }
  return QString();
}

qsizetype SongCutter::frameAt(qsizetype at) const {
  const qsizetype left = held_.size() - at;
  switch (format_) {
    case AudioFormat::Mp3: {
      if (left < 4) return -1;
      const qsizetype length = mpegFrameLength(byteAt(held_, at), byteAt(held_, at + 1), byteAt(held_, at + 2));
      if (length == 0) return 0;
      return left < length ? -1 : length;
    }
    case AudioFormat::Aac: {
      if (left < 7) return -1;
      const qsizetype length = adtsFrameLength(held_, at);
      if (length == 0) return 0;
      return left < length ? -1 : length;
    }
    case AudioFormat::Ogg: {
      if (left < 4) return -1;
      if (QByteArrayView(held_).sliced(at, 4) != "OggS") return 0;
      if (left < kOggHeadBytes) return -1;
      if (byteAt(held_, at + 4) != 0) return 0;  // stream structure version
      const int segments = byteAt(held_, at + 26);
      if (left < kOggHeadBytes + segments) return -1;
      qsizetype length = kOggHeadBytes + segments;
      for (int i = 0; i < segments; ++i) length += byteAt(held_, at + kOggHeadBytes + i);
      return left < length ? -1 : length;
    }
    case AudioFormat::Unknown: break;
  }
  return 0;
}

// A format is taken when a frame of it is followed at once by another one: a lone
// sync word in noise is not enough.
void SongCutter::sniff() {
  for (qsizetype at = 0; at + 4 <= held_.size(); ++at) {
    AudioFormat candidate = AudioFormat::Unknown;
    if (QByteArrayView(held_).sliced(at, 4) == "OggS")
      candidate = AudioFormat::Ogg;
    else if (byteAt(held_, at) == 0xFF && at + 7 <= held_.size())
      candidate = adtsFrameLength(held_, at) ? AudioFormat::Aac
                  : mpegFrameLength(byteAt(held_, at), byteAt(held_, at + 1), byteAt(held_, at + 2))
                      ? AudioFormat::Mp3
                      : AudioFormat::Unknown;
    if (candidate == AudioFormat::Unknown) continue;
    format_ = candidate;
    const qsizetype first = frameAt(at);
    const qsizetype second = first > 0 && candidate != AudioFormat::Ogg ? frameAt(at + first) : 1;
    if (first > 0 && second > 0) return;
    format_ = AudioFormat::Unknown;
    if (first < 0 || second < 0) break;  // more bytes will tell
  }
  if (held_.size() > kSniffBytes) gaveUp_ = true;
}

void SongCutter::markCut() { cuts_.append(heldOffset_ + held_.size()); }

void SongCutter::emitBytes(QList<Piece>& out, qsizetype from, qsizetype to, bool mayStartSong, bool beginsStream) {
  if (from == to) return;
  int due = 0;
  if (mayStartSong || beginsStream)
    while (due < cuts_.size() && cuts_[due] <= heldOffset_ + from) ++due;
  const bool starts = beginsStream || due > 0;
  if (starts || out.isEmpty()) {
    Piece piece;
    piece.startsSong = starts;
    piece.marks = due;
    if (format_ == AudioFormat::Ogg && !beginsStream) piece.headers = headers_;
    out.append(piece);
  }
  cuts_.remove(0, due);
  out.last().bytes.append(QByteArrayView(held_).sliced(from, to - from));
}

void SongCutter::notePage(QList<Piece>& out, qsizetype at, qsizetype length) {
  const quint8 flags = byteAt(held_, at + 5);
  const QByteArrayView page = QByteArrayView(held_).sliced(at, length);
  const qint64 granule = oggGranule(held_, at);
  // A header page goes out before it joins the kept headers: a piece's headers are
  // those in force before its first byte. Header pages are those that begin a stream
  // and those after them that end no sound: granule 0, or -1 for a page on which no
  // packet ends (a comment header that spans pages).
  const bool begins = flags & kOggBegins;
  if (begins || (collectingHeaders_ && (granule == 0 || granule == -1))) {
    const bool newStream = begins && !collectingHeaders_;
    if (newStream) {
      headers_.clear();
      comments_.reset();
    }
    collectingHeaders_ = true;
    // A new logical stream after audio begins a song; its header pages travel in it.
    emitBytes(out, at, at + length, false, newStream && audioSeen_);
    if (begins) audioSeen_ = false;
    if (comments_.page(page)) out.last().tagTitle = comments_.title();
    if (headers_.size() + length <= kMaxHeaderBytes) headers_.append(page);
    return;
  }
  collectingHeaders_ = false;
  audioSeen_ = true;
  emitBytes(out, at, at + length, !(flags & kOggContinued));
  out.last().audio = true;
}

QList<Piece> SongCutter::feed(QByteArrayView bytes) {
  held_.append(bytes);
  QList<Piece> out;
  if (format_ == AudioFormat::Unknown && !gaveUp_) sniff();
  if (gaveUp_) return flush();
  if (format_ == AudioFormat::Unknown) return out;
  qsizetype at = 0;
  while (at < held_.size()) {
    const qsizetype length = frameAt(at);
    if (length < 0) break;
    // Out of step (junk, a tag, a lost byte): a frame counts only when the next one
    // follows it, or when the stream so far has held its step.
    bool whole = length > 0;
    if (whole && !synced_ && format_ != AudioFormat::Ogg) {
      const qsizetype next = frameAt(at + length);
      if (next < 0 && at + length < held_.size()) break;  // the next header decides
      if (next < 0) break;
      whole = next > 0;
    }
    if (!whole) {
      synced_ = false;
      emitBytes(out, at, at + 1, false);
      ++at;
      continue;
    }
    synced_ = true;
    if (format_ == AudioFormat::Ogg)
      notePage(out, at, length);
    else {
      emitBytes(out, at, at + length, true);
      out.last().audio = true;
    }
    at += length;
  }
  held_.remove(0, at);
  heldOffset_ += at;
  return out;
}

QList<Piece> SongCutter::flush() {
  QList<Piece> out;
  if (!held_.isEmpty()) {
    int due = 0;
    while (due < cuts_.size() && cuts_[due] <= heldOffset_) ++due;
    cuts_.remove(0, due);
    out.append(Piece{due > 0, due, false, held_, QByteArray(), QString()});
    heldOffset_ += held_.size();
    held_.clear();
  }
  return out;
}

}  // namespace recording
