#include "stations/LogoDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace stations {
namespace {

// Qt's limit on any one picture it allocates while decoding (in MB), a second bound
// behind the header checks: 4096x4096 at 32 bits is 64 MB.

bool startsWith(const QByteArray& bytes, const char* magic, qsizetype size, qsizetype at = 0) {
  return bytes.size() >= at + size && std::equal(magic, magic + size, bytes.constData() + at);
}

quint32 le32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 le16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

bool within(QSize size, int side) {
  return size.isValid() && !size.isEmpty() && size.width() <= side && size.height() <= side;
}

const char* qtFormat(LogoFormat format) {
  switch (format) {
    case LogoFormat::png: return "png";
    case LogoFormat::jpeg: return "jpeg";
    case LogoFormat::gif: return "gif";
    case LogoFormat::webp: return "webp";
    case LogoFormat::bmp: return "bmp";
    case LogoFormat::ico: return "ico";
    default: return nullptr;
  }
}

// The header's size, read by the chosen decoder alone (no guessing by content).
QImage decodeChecked(const QByteArray& bytes, LogoFormat format, int maxSide) {
  const char* name = qtFormat(format);
  if (!name) return QImage();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, name);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!within(size, maxSide)) return QImage();
  const QSize scaled = size.scaled(kLogoSide, kLogoSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  if (reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(scaled);
  const QImage decoded = reader.read();
  if (decoded.isNull() || decoded.width() > maxSide || decoded.height() > maxSide) return QImage();
  return decoded.size() == scaled ? decoded : decoded.scaled(scaled, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// An ICO file's first picture (the one Qt reads) is either a PNG or a BMP without its
// file header; its directory entry may claim any size, so the picture's own header is
// what is checked. A PNG inside goes through the PNG path with the icon bound.
QImage decodeIcon(const QByteArray& bytes) {
  constexpr qsizetype kDirectory = 6, kEntry = 16;
  if (bytes.size() < kDirectory + kEntry || le16(bytes, 4) < 1) return QImage();
  const quint32 length = le32(bytes, kDirectory + 8);
  const quint32 offset = le32(bytes, kDirectory + 12);
  if (offset < kDirectory + kEntry || offset >= quint32(bytes.size()) || length > quint32(bytes.size()) - offset)
    return QImage();
  const QByteArray picture = bytes.mid(offset, length);
  if (sniffLogo(picture) == LogoFormat::png) return decodeChecked(picture, LogoFormat::png, kMaxIconSide);
  if (picture.size() < 16) return QImage();
  const auto width = qint32(le32(picture, 4));
  const auto height = qint32(le32(picture, 8));  // the picture and its mask: twice the icon's height
  if (width <= 0 || width > kMaxIconSide || height == 0 || height / 2 > kMaxIconSide || height / 2 < -kMaxIconSide)
    return QImage();
  return decodeChecked(bytes, LogoFormat::ico, kMaxIconSide);
}

QImage onSquare(const QImage& fitted) {
  QImage logo(kLogoSide, kLogoSide, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::transparent);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage((kLogoSide - fitted.width()) / 2, (kLogoSide - fitted.height()) / 2, fitted);
  painter.end();
  return logo;
}

}  // namespace

LogoFormat sniffLogo(const QByteArray& bytes) {
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return LogoFormat::png;
  if (startsWith(bytes, "\xff\xd8\xff", 3)) return LogoFormat::jpeg;
  if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) return LogoFormat::gif;
  if (startsWith(bytes, "RIFF", 4) && startsWith(bytes, "WEBP", 4, 8)) return LogoFormat::webp;
  if (startsWith(bytes, "BM", 2)) return LogoFormat::bmp;
  if (startsWith(bytes, "\x00\x00\x01\x00", 4)) return LogoFormat::ico;
  if (startsWith(bytes, "\x1f\x8b", 2)) return LogoFormat::gzip;
  // Text that opens as XML or SVG, after any byte order mark and blanks.
  qsizetype at = startsWith(bytes, "\xef\xbb\xbf", 3) ? 3 : 0;
  while (at < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes.at(at))) ++at;
  if (at < bytes.size() && bytes.at(at) == '<') return LogoFormat::svg;
  return LogoFormat::unknown;
}

QImage logoFromBytes(const QByteArray& bytes) {
  if (bytes.size() > kMaxLogoBytes) return QImage();
  const LogoFormat format = sniffLogo(bytes);
  QImage fitted;
  switch (format) {
    case LogoFormat::png:
    case LogoFormat::jpeg:
    case LogoFormat::gif:
    case LogoFormat::webp:
    case LogoFormat::bmp: fitted = decodeChecked(bytes, format, kMaxLogoSourceSide); break;
    case LogoFormat::ico: fitted = decodeIcon(bytes); break;
    case LogoFormat::svg:
    case LogoFormat::gzip:
    case LogoFormat::unknown: return QImage();
  }
  return fitted.isNull() ? QImage() : onSquare(fitted);
}

}  // namespace stations
