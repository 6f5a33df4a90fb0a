/*
 * Builds the hostile logo files in memory, once. PNG, gzip and ICO bytes are assembled by hand
 * with a CRC-32 and big- or little-endian writers. JPEG, BMP and ICO files start from a small
 * QImage that Qt saves, and then have size fields overwritten. build() puts every file, with its
 * name, served type and expected outcome, into one list that all() keeps in a function-local
 * static, and find() looks names up in it.
 */
#include "support/HostileLogos.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <array>

namespace hostile_logos {
namespace {

// Table-driven CRC-32 that starts from all ones and inverts the result, the checksum that PNG
// chunks and gzip trailers carry. The table is filled on the first call.
quint32 crc32(const QByteArray& bytes) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  quint32 c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 v) {
  QByteArray out(4, '\0');
  qToBigEndian(v, out.data());
  return out;
}

QByteArray le32(quint32 v) {
  QByteArray out(4, '\0');
  qToLittleEndian(v, out.data());
  return out;
}

QByteArray saved(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
  // The length counts only the data, while the CRC covers type and data. An IEND chunk with no
  // data is 12 bytes: a zero length, the type and the CRC.
  return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

// A one-bit grey PNG of width x height, all black: 20000x20000 is 50 MB of pixels in
// about 50 KB of file.
QByteArray blackPng(quint32 width, quint32 height) {
  const QByteArray header = be32(width) + be32(height) + QByteArray("\x01\x00\x00\x00\x00", 5);
  // Each row is one filter byte and then one bit per pixel, rounded up to whole bytes. At 20000
  // wide that is 1 + 2500 = 2501 bytes, and times 20000 rows it comes to 50,020,000 zero bytes,
  // which compress to a small IDAT.
  const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
  // qCompress output without its 4-byte length prefix is the zlib stream that an IDAT holds.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4)) +
         chunk("IEND", {});
}

// A PNG whose header claims width x height, with a scrap of picture data.
QByteArray claimingPng(quint32 width, quint32 height) {
  const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
  // The IDAT inflates to only a few bytes, far fewer than the size in the header needs.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress("tiny", 9).mid(4)) +
         chunk("IEND", {});
}

QByteArray gzip(const QByteArray& plain) {
  const QByteArray zlib = qCompress(plain, 9).mid(4);       // drop Qt's length
  const QByteArray deflate = zlib.mid(2, zlib.size() - 6);  // drop zlib's header and checksum
  // The gzip trailer is the CRC-32 of the uncompressed bytes followed by their size, both
  // little-endian.
  return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10) + deflate + le32(crc32(plain)) +
         le32(quint32(plain.size()));
}

QByteArray jpegClaiming(quint16 side) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes = saved(image, "JPEG");
  // The search starts after the first two bytes. If the marker is not found, the unchanged 8x8
  // file is returned.
  const qsizetype sof = bytes.indexOf("\xff\xc0", 2);
  if (sof < 0) return bytes;
  qToBigEndian(side, bytes.data() + sof + 5);  // height
  qToBigEndian(side, bytes.data() + sof + 7);  // width
  return bytes;
}

// The smallest GIF (one pixel); claiming huge, its screen and its picture say 65535x65535.
QByteArray gif(bool claimingHuge) {
  QByteArray bytes(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
      "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
      35);
  if (claimingHuge) {
    for (const qsizetype at : {6, 8, 23, 25}) qToLittleEndian(quint16{0xffff}, bytes.data() + at);
  }
  return bytes;
}

QByteArray bmpClaiming(quint32 side) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray bytes = saved(image, "BMP");
  qToLittleEndian(side, bytes.data() + 18);
  qToLittleEndian(side, bytes.data() + 22);
  return bytes;
}

// An ICO whose one entry says 16x16 and holds picture.
QByteArray icoHolding(const QByteArray& picture) {
  // The picture's offset, 22, is the 6-byte directory header plus this 16-byte entry (8 + 4 + 4),
  // so the picture bytes follow directly after it.
  const QByteArray entry = QByteArray("\x10\x10\x00\x00\x01\x00\x20\x00", 8) + le32(quint32(picture.size())) + le32(22);
  return QByteArray("\x00\x00\x01\x00\x01\x00", 6) + entry + picture;
}

QByteArray smallIco() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return saved(image, "ICO");
}

// Qt's own ICO with its BMP header claiming side x side.
QByteArray icoClaiming(quint32 side) {
  QByteArray bytes = smallIco();
  // Bytes 18 to 21 are the first entry's offset field, the same place where icoHolding writes 22.
  // So offset points at the bitmap header that Qt wrote.
  const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 18);
  qToLittleEndian(side, bytes.data() + offset + 4);
  // An ICO bitmap's height counts the picture and its mask together, so twice side still reads as
  // side rows.
  qToLittleEndian(side * 2, bytes.data() + offset + 8);
  return bytes;
}

QByteArray svgAround(const QByteArray& inside) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="32" height="32">)" +
         inside + "</svg>\n";
}

QList<Logo> build() {
  const QByteArray png = plainPng(64, 48, 0xff0000);
  const QByteArray bomb = blackPng(20000, 20000);
  const QByteArray svgImage =
      R"(<image width="32" height="32" xlink:href="data:image/png;base64,)" + bomb.toBase64() + "\"/>";
  // 64 << 20 is 67,108,864 spaces. Inside an XML comment they add no content, and gzip shrinks
  // them to a small file.
  QByteArray filler(64 << 20, ' ');
  const QByteArray hugeSvg = svgAround("<!--" + filler + "-->");
  // The filler is dropped here because hugeSvg holds its own bytes.
  filler.clear();
  // loads is true for the seven entries whose bytes are a small raster picture, including
  // png-called.svg even though its type says SVG. It is false for every SVG body, every bomb,
  // every oversized claim, the noise and the empty file.
  return {
      {QStringLiteral("plain.png"), "image/png", png, true},
      {QStringLiteral("plain.jpg"), "image/jpeg", jpegClaiming(8), true},
      {QStringLiteral("plain.gif"), "image/gif", gif(false), true},
      {QStringLiteral("plain.bmp"), "image/bmp", bmpClaiming(2), true},
      {QStringLiteral("plain.ico"), "image/x-icon", smallIco(), true},
      {QStringLiteral("png-inside.ico"), "image/x-icon", icoHolding(plainPng(16, 16, 0x00ff00)), true},
      {QStringLiteral("png-called.svg"), "image/svg+xml", png, true},
      {QStringLiteral("svg-called.png"), "image/png", svgAround("<rect width=\"32\" height=\"32\"/>"), false},
      {QStringLiteral("plain.svg"), "image/svg+xml", svgAround("<rect width=\"32\" height=\"32\"/>"), false},
      {QStringLiteral("bomb.svgz"), "image/svg+xml", gzip(hugeSvg), false},
      {QStringLiteral("embedded-bomb.svg"), "image/svg+xml", svgAround(svgImage), false},
      {QStringLiteral("bomb.png"), "image/png", bomb, false},
      {QStringLiteral("claims-huge.png"), "image/png", claimingPng(100000, 100000), false},
      {QStringLiteral("claims-5000.png"), "image/png", claimingPng(5000, 10), false},
      {QStringLiteral("claims-huge.jpg"), "image/jpeg", jpegClaiming(65000), false},
      {QStringLiteral("claims-huge.gif"), "image/gif", gif(true), false},
      {QStringLiteral("claims-huge.bmp"), "image/bmp", bmpClaiming(100000), false},
      {QStringLiteral("claims-huge.ico"), "image/x-icon", icoClaiming(30000), false},
      {QStringLiteral("bomb-inside.ico"), "image/x-icon", icoHolding(bomb), false},
      {QStringLiteral("gzip-called.png"), "image/png", gzip(png), false},
      {QStringLiteral("noise.png"), "image/png", QByteArray(1000, 'x'), false},
      {QStringLiteral("empty.png"), "image/png", QByteArray(), false},
  };
}

}  // namespace

QByteArray plainPng(int width, int height, unsigned rgb) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(rgb));
  return saved(image, "PNG");
}

const QList<Logo>& all() {
  // The language initialises a function-local static once, on whichever thread asks first, so the
  // large bombs are built at that point.
  static const QList<Logo> logos = build();
  return logos;
}

const Logo* find(const QString& name) {
  // A linear search. The pointer points into the static list, so it stays valid for the life of
  // the process; null means there is no logo by that name.
  for (const Logo& logo : all())
    if (logo.name == name) return &logo;
  return nullptr;
}

}  // namespace hostile_logos
