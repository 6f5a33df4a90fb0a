// Placeholder until the catalogue data lands.
#include "catalogue/Catalogue.h"

const Catalogue& builtInCatalogue() {
  static const Catalogue catalogue{{{}}, {{}}, {{}}, {{}}, {{}}};
  return catalogue;
}
