/*
 * Reads an ASF file's header and data packets at fixed offsets and replays them as an endless
 * sequence. The constructor takes the header size and the loop period from the file's properties,
 * copies the header with broadcast marked and data size and packet count zeroed, then cuts the
 * data into fixed-size packets; parsePacket walks each one and records where its 32-bit time
 * fields lie. packet() copies a stored packet and adds the round's time shift at those offsets.
 */
#include "support/AsfLoop.h"

#include <QtEndian>

namespace {

const QByteArray kFilePropertiesGuid = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");

// Reads a little-endian field whose width a two-bit length type gives: 1, 2 or 4 bytes for types
// 1, 2 and 3; type 0 reads nothing, returns 0 and leaves at unchanged.
quint32 readSized(const QByteArray& b, int& at, int type) {
  const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
  switch (type) {
    case 1: at += 1; return p[0];
    case 2: at += 2; return qFromLittleEndian<quint16>(p);
    case 3: at += 4; return qFromLittleEndian<quint32>(p);
    default: return 0;
  }
}

// Width in bytes of a length type: 0, 1 and 2 as they are, 3 meaning 4.
int sizeOf(int type) { return type == 3 ? 4 : type; }

}  // namespace

AsfLoop::AsfLoop(const QByteArray& file) {
  // A too-short file leaves the object empty: header() empty, packetCount() 0.
  if (file.size() < 30) return;
  const auto* base = reinterpret_cast<const uchar*>(file.constData());
  const qint64 headerSize = qFromLittleEndian<quint64>(base + 16);
  const int props = file.indexOf(kFilePropertiesGuid);
  // The first packet starts 50 bytes past the header, after the data object's own fields rewritten
  // below; a file without them is left empty.
  if (props < 0 || headerSize + 50 > file.size()) return;
  const quint64 playDuration100ns = qFromLittleEndian<quint64>(base + props + 64);
  const quint64 prerollMs = qFromLittleEndian<quint64>(base + props + 80);
  const quint32 packetSize = qFromLittleEndian<quint32>(base + props + 92);
  // Example: a play duration of 80,000,000 (100 ns units) is 8000 ms; minus a 3000 ms preroll
  // gives a 5000 ms period. A preroll longer than the play time wraps the unsigned difference to a
  // negative period, which the next check rejects.
  periodMs_ = qint64(playDuration100ns / 10000 - prerollMs);
  if (packetSize == 0 || periodMs_ <= 0) return;

  QByteArray header = file.left(int(headerSize + 50));
  auto* h = reinterpret_cast<uchar*>(header.data());
  // Sets bit 0 of the flags field at offset 88, keeping its other bits.
  qToLittleEndian<quint32>(qFromLittleEndian<quint32>(h + props + 88) | 1u, h + props + 88);  // broadcast
  qToLittleEndian<quint64>(0, h + headerSize + 16);  // data object size unknown
  qToLittleEndian<quint64>(0, h + headerSize + 40);  // packet count unknown
  // Only whole packets are taken: a trailing partial packet is dropped, and the first packet
  // parsePacket rejects ends the list.
  for (qint64 at = headerSize + 50; at + qint64(packetSize) <= file.size(); at += packetSize) {
    Packet packet{file.mid(int(at), int(packetSize)), {}};
    if (!parsePacket(packet)) break;
    packets_.append(packet);
  }
  // The header is kept only when at least one packet parsed; packet() takes its index modulo
  // packetCount(), so callers need a non-empty header() before asking for packets.
  if (!packets_.isEmpty()) header_ = header;
}

bool AsfLoop::parsePacket(Packet& packet) {
  const QByteArray& b = packet.bytes;
  int at = 0;
  // With the top bit set, the low four bits count the error correction bytes after this flags
  // byte.
  if (uchar(b[0]) & 0x80) at += 1 + (uchar(b[0]) & 0x0F);  // error correction data
  const int lengthFlags = uchar(b[at++]);
  const int propertyFlags = uchar(b[at++]);
  // Skips the packet length and sequence fields, whose widths come from bits 5–6 and 1–2 of the
  // length flags.
  at += sizeOf((lengthFlags >> 5) & 3) + sizeOf((lengthFlags >> 1) & 3);
  const int padding = int(readSized(b, at, (lengthFlags >> 3) & 3));
  // The 4-byte send time is followed by a 2-byte duration, hence the six bytes skipped next.
  packet.timeOffsets.append(at);  // send time
  at += 6;
  int payloads = 1;
  int payloadLengthType = 0;
  // Bit 0 marks several payloads: the next byte holds their count in its low six bits and their
  // length type in its top two.
  if (lengthFlags & 1) {
    const int flags = uchar(b[at++]);
    payloads = flags & 0x3F;
    payloadLengthType = (flags >> 6) & 3;
  }
  for (int i = 0; i < payloads; ++i) {
    at += 1 + sizeOf((propertyFlags >> 4) & 3);  // stream number, media object number
    const int offsetAt = at;
    at += sizeOf((propertyFlags >> 2) & 3);
    const int replicated = int(readSized(b, at, propertyFlags & 3));
    if (replicated == 1) packet.timeOffsets.append(offsetAt);  // compressed: the offset is the time
    // Replicated data of 8 bytes or more carries a presentation time 4 bytes in.
    if (replicated >= 8) packet.timeOffsets.append(at + 4);
    at += replicated;
    // A single payload runs to the end of the packet, less its padding.
    const int length = (lengthFlags & 1) ? int(readSized(b, at, payloadLengthType)) : int(b.size()) - at - padding;
    at += length;
    // A payload running past the packet's end rejects the packet.
    if (at > b.size()) return false;
  }
  return true;
}

QByteArray AsfLoop::packet(qint64 index) const {
  // The index picks the packet modulo the count and the round by division: with 10 packets and a
  // 5000 ms period, index 23 is packet 3 of round 2, shifted by 10000 ms.
  const Packet& source = packets_[int(index % packets_.size())];
  QByteArray bytes = source.bytes;
  const quint32 shift = quint32((index / packets_.size()) * periodMs_);
  // Round 0 is the file's own packet, returned untouched.
  if (shift == 0) return bytes;
  auto* p = reinterpret_cast<uchar*>(bytes.data());
  for (int offset : source.timeOffsets)
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(p + offset) + shift, p + offset);
  return bytes;
}

int AsfLoop::bytesPerSecond() const {
  if (packets_.isEmpty()) return 0;
  // Packets share one size, so the first stands for all: 100 packets of 3200 bytes over 5000 ms
  // give 320,000 × 1000 / 5000 = 64,000 bytes per second.
  return int(qint64(packets_.size()) * packets_.first().bytes.size() * 1000 / periodMs_);
}
