/*
 * Converts the five built-in row tables into QString lists, in table order, and keeps them
 * together in one catalogue.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/CatalogueRows.h"

namespace {

ChannelList toList(std::span<const RowText> rows) {
  ChannelList list;
  list.reserve(rows.size());
  for (const RowText& row : rows) list.push_back({QString::fromUtf16(row.label), QString::fromUtf16(row.target)});
  return list;
}

}  // namespace

const Catalogue& builtInCatalogue() {
  // Built on the first call only, as a function-local static; every later call returns this same
  // object.
  static const Catalogue catalogue{toList(tvRows()), toList(radioRows()), toList(cameraRows()), toList(eliteRows()),
                                   toList(reserveRows())};
  return catalogue;
}
