#pragma once
// How a stored INI value is turned into a text, an integer or a flag, and how
// integers and flags are written. Reading never fails: what does not parse is absent.
#include <QString>

#include <optional>

namespace inivalues {

// The longest text a read returns, in bytes (one byte per character on disk).
inline constexpr int kMaxTextBytes = 2047;

// The stored value cut to its first kMaxTextBytes characters.
QString cutText(const QString& stored);

// Optional leading blanks, an optional sign, then decimal digits or hexadecimal
// digits after "$", "0x" or "0X". The whole text must be that one number, within
// the signed 32-bit range; anything else gives no value.
std::optional<int> parseInteger(const QString& text);

// Signed decimal, no plus sign, no leading zeros.
QString formatInteger(int value);

// "1" for on, "0" for off.
QString formatFlag(bool on);

}  // namespace inivalues
