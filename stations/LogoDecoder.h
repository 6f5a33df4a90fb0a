#pragma once
// Turns the bytes of a station logo into a small square picture, under one bound. The
// decoder is chosen by the file's first bytes (never by what the server called it or
// by the address): PNG, JPEG, GIF, WebP, BMP and ICO, as Qt reads them, each only
// after the size its header gives has been read and found within kMaxLogoSourceSide.
// SVG (and its gzip form), and anything else, are refused: Qt's SVG reader inflates
// gzip without a cap and decodes pictures embedded in the text outside any limit.
// Pure functions, any thread.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace stations {

inline constexpr qint64 kMaxLogoBytes = 256 * 1024;  // a logo file past this is not fetched or read
inline constexpr int kLogoSide = 32;                 // logos are shown as kLogoSide squares
inline constexpr int kMaxLogoSourceSide = 2048;      // the largest picture decoded, either way
inline constexpr int kMaxIconSide = 256;             // the largest picture inside an ICO file

enum class LogoFormat { png, jpeg, gif, webp, bmp, ico, svg, gzip, unknown };

// What the bytes are, by their first bytes alone.
LogoFormat sniffLogo(const QByteArray& bytes);

// The picture in bytes as a kLogoSide square logo (aspect kept, centred on
// transparency); a null image when the bytes are not a picture of an accepted kind,
// or claim a size past the bounds above.
QImage logoFromBytes(const QByteArray& bytes);

}  // namespace stations
