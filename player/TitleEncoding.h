#pragma once
// Song titles as stations send them: UTF-8, or one of the two eight-bit Cyrillic
// encodings Ukrainian stations use, Windows-1251 and KOI8-U. A title carries no word
// of its encoding, so bytes that are not valid UTF-8 are read both ways and the
// reading that looks like Ukrainian or Russian text wins: letter frequencies, and
// the case pattern (the two encodings swap upper and lower case). When the two are
// close, Windows-1251 wins: most stations use it. A station guessed wrong can have its
// encoding set by hand. Pure functions: any thread.
#include <QByteArray>
#include <QString>

namespace titles {

enum class Encoding { Auto, Utf8, Windows1251, Koi8U };

// The title as text, trimmed; `chosen` other than Auto decodes that way whatever the bytes.
QString decode(const QByteArray& raw, Encoding chosen = Encoding::Auto);

// What Auto takes for these bytes: Utf8 for valid UTF-8 (ASCII included), else the
// likelier of the two eight-bit encodings.
Encoding guess(const QByteArray& raw);

QString decodeKoi8u(const QByteArray& raw);

// "utf-8", "windows-1251", "koi8-u", and "" for Auto: how a choice is stored.
QString nameOf(Encoding encoding);
Encoding fromName(const QString& name);  // anything unknown is Auto

}  // namespace titles
