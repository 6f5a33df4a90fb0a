/*
 * Turns stored INI values into capped text or checked 32-bit integers, and writes integers and
 * flags back; parseInteger reads the text once, picking its base from a "$" or "0x" prefix.
 */
#include "settings/IniValues.h"

#include <cstdint>

namespace inivalues {

QString cutText(const QString& stored) { return stored.left(kMaxTextBytes); }

std::optional<int> parseInteger(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;

  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }

  int base = 10;
  // A sign may only come before the prefix: "-$1F" reads as -31, while "$-1F" gives nothing.
  if (i < n && text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }

  // The magnitude may reach 2^31 only for a negative number.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  const qsizetype firstDigit = i;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return std::nullopt;  // a trailing character
    }
    magnitude = magnitude * base + digit;
    // Checked after every digit, so the 64-bit magnitude never overflows: "-2147483648" reaches
    // exactly 2^31 and passes, "2147483648" exceeds 2^31-1 and gives nothing.
    if (magnitude > limit) return std::nullopt;
  }
  if (i == firstDigit) return std::nullopt;  // no digits at all
  return static_cast<int>(negative ? -magnitude : magnitude);
}

QString formatInteger(int value) { return QString::number(value); }

QString formatFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace inivalues
