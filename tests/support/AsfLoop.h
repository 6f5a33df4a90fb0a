#pragma once
// Turns an ASF file into an endless live stream: the header once, marked as a
// broadcast of unknown length, then the data packets over and over, each round with
// its send and presentation times moved on by the file's play time, so a player sees
// one continuous stream rather than a clock that jumps back.
#include <QByteArray>
#include <QList>

class AsfLoop {
 public:
  explicit AsfLoop(const QByteArray& file);  // an empty header() when the file is not ASF

  const QByteArray& header() const { return header_; }
  int packetCount() const { return int(packets_.size()); }
  qint64 periodMs() const { return periodMs_; }
  // Packet `index` of the endless sequence (index counts across rounds).
  QByteArray packet(qint64 index) const;
  int bytesPerSecond() const;

 private:
  struct Packet {
    QByteArray bytes;
    QList<int> timeOffsets;  // 32-bit little-endian millisecond fields to move on
  };
  static bool parsePacket(Packet& packet);

  QByteArray header_;
  QList<Packet> packets_;
  qint64 periodMs_ = 0;
};
