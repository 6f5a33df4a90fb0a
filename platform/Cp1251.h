#pragma once
// The program's one Windows-1251 codec: every conversion between eight-bit text
// (settings files, stream titles) and Qt's UTF-16 goes through these two functions.
#include <QByteArray>
#include <QString>

namespace cp1251 {

// Encodes text as Windows-1251; a character the code page lacks becomes '?'.
// A character outside the Basic Multilingual Plane becomes one '?', not two.
QByteArray encode(const QString& text);

// Decodes Windows-1251 bytes. Every byte has a meaning, so decoding never fails.
QString decode(const QByteArray& bytes);

}  // namespace cp1251
