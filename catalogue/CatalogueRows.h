#pragma once
// The built-in lists as plain tables, one file per list. Index i of a table is row i
// of its list; row 0 is the blank row. Stream servers sit under the reserved .example
// domain: replace a host here when a station's real address is known.
#include <span>

struct RowText {
  const char16_t* label;
  const char16_t* target;  // a stream locator, or an elite page's file name
};

std::span<const RowText> tvRows();
std::span<const RowText> radioRows();
std::span<const RowText> cameraRows();
std::span<const RowText> eliteRows();
std::span<const RowText> reserveRows();
