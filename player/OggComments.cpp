/*
 * Finds the title of the first Vorbis or Opus stream in a group of Ogg pages: page() locks onto
 * that stream's serial from its beginning page, gathers its second packet, the comment packet,
 * across pages by the lacing values, and hands the whole packet to titleFromComments, which walks
 * the length-prefixed fields for TITLE and ARTIST. State runs Waiting, Gathering, Done; only
 * reset() brings it back to Waiting.
 */
#include "player/OggComments.h"

namespace ogg {

namespace {

constexpr qsizetype kPageHeadBytes = 27;
constexpr quint8 kContinued = 0x01;
constexpr quint8 kBegins = 0x02;

quint32 little32(QByteArrayView bytes) {
  quint32 value = 0;
  // Little-endian: bytes 01 00 00 00 give 1. The caller has checked that at least four bytes are
  // there.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[i]);
  return value;
}

// A field's value as text: cut to the bound on a character boundary, UTF-8.
QString valueText(QByteArrayView value) {
  qsizetype end = qMin(value.size(), OggComments::kMaxValueBytes);
  if (end < value.size())
    while (end > 0 && (static_cast<quint8>(value[end]) & 0xC0) == 0x80) --end;
  return QString::fromUtf8(value.first(end)).trimmed();
}

// Case is ignored and the whole key must match: "title" counts, "TITLES" does not.
bool isKey(QByteArrayView key, const char* name) { return qstrnicmp(key.data(), key.size(), name) == 0; }

}  // namespace

QString titleFromComments(QByteArrayView packet) {
  QByteArrayView rest;
  // A Vorbis comment packet begins with type byte 3 and "vorbis", seven bytes; an Opus one with
  // "OpusTags", eight. After that, both hold a vendor string and then a counted list of fields.
  if (packet.startsWith(QByteArrayView("\x03vorbis")))
    rest = packet.sliced(7);
  else if (packet.startsWith(QByteArrayView("OpusTags")))
    rest = packet.sliced(8);
  else
    return QString();
  // Every length is checked against what is left before it is used.
  const auto take = [&rest](quint32* length) {
    if (rest.size() < 4) return false;
    *length = little32(rest);
    rest = rest.sliced(4);
    return true;
  };
  quint32 length = 0;
  // A vendor length beyond the bytes left rejects the whole packet.
  if (!take(&length) || length > quint64(rest.size())) return QString();
  rest = rest.sliced(length);  // the encoder's name
  quint32 count = 0;
  if (!take(&count)) return QString();
  QString title;
  QString artist;
  // The count comes from the packet itself; the loop stops at kMaxComments whatever it says.
  for (quint32 i = 0; i < count && i < quint32(OggComments::kMaxComments); ++i) {
    // A field that runs past the end discards even a title already found.
    if (!take(&length) || length > quint64(rest.size())) return QString();
    const QByteArrayView field = rest.first(length);
    rest = rest.sliced(length);
    const qsizetype equals = field.indexOf('=');
    if (equals < 0) continue;
    const QByteArrayView key = field.first(equals);
    // The first TITLE and the first ARTIST win; later ones are skipped.
    if (title.isEmpty() && isKey(key, "TITLE")) title = valueText(field.sliced(equals + 1));
    if (artist.isEmpty() && isKey(key, "ARTIST")) artist = valueText(field.sliced(equals + 1));
  }
  // ARTIST=A and TITLE=B give "A - B".
  if (artist.isEmpty()) return title;
  if (title.isEmpty()) return artist;
  return artist + QStringLiteral(" - ") + title;
}

void OggComments::reset() { *this = OggComments(); }

bool OggComments::page(QByteArrayView page) {
  // The fixed 27-byte page header holds the flags at byte 5, the serial at 14 and the segment
  // count at 26; the lacing table follows it.
  if (state_ == State::Done || page.size() < kPageHeadBytes || !page.startsWith(QByteArrayView("OggS"))) return false;
  const auto flags = static_cast<quint8>(page[5]);
  const quint32 serial = little32(page.sliced(14));
  const int segments = static_cast<quint8>(page[26]);
  if (page.size() < kPageHeadBytes + segments) return false;
  const QByteArrayView lacing = page.sliced(kPageHeadBytes, segments);
  qsizetype at = kPageHeadBytes + segments;

  if (state_ == State::Waiting) {
    // The first stream of the group that is Vorbis or Opus: its first packet says so.
    if (!(flags & kBegins)) return false;
    const QByteArrayView body = page.sliced(at);
    if (!body.startsWith(QByteArrayView("\x01vorbis")) && !body.startsWith(QByteArrayView("OpusHead"))) return false;
    state_ = State::Gathering;
    serial_ = serial;
    // Packet 0 is the identification header just matched; packet 1 is the comment packet.
    packet_ = 0;
  } else if (serial != serial_) {
    return false;
  }
  // A page that starts a fresh packet while comment bytes are held means the comment packet never
  // finished.
  if (!(flags & kContinued) && !comment_.isEmpty()) {
    state_ = State::Done;  // the comment packet broke off: it names nothing
    return false;
  }
  for (int i = 0; i < segments; ++i) {
    const int length = static_cast<quint8>(lacing[i]);
    // Lacing that claims more bytes than the page holds ends the walk without a title.
    if (at + length > page.size()) break;
    if (packet_ == 1) {
      if (comment_.size() + length > kMaxCommentBytes) {
        state_ = State::Done;
        comment_.clear();
        return false;
      }
      comment_.append(page.sliced(at, length));
    }
    at += length;
    // A lacing value of 255 means the packet goes on into the next segment, possibly on the next
    // page; a smaller one ends it. A 600-byte packet is laced 255, 255, 90.
    if (length == 255) continue;  // the packet goes on
    if (packet_ == 1) {
      title_ = titleFromComments(comment_);
      comment_.clear();
      state_ = State::Done;
      return true;
    }
    // Bytes of packet 0 are not kept; only its end is counted here.
    ++packet_;
  }
  return false;
}

}  // namespace ogg
