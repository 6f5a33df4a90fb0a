#pragma once
// The channel catalogue, fixed at build time. Each list starts with its blank row 0
// (empty label, no target); rows 1..N hold a label and a target.
#include <QString>

#include <vector>

struct ChannelRow {
  QString label;
  QString target;  // a stream locator, or an elite page's file name
};
using ChannelList = std::vector<ChannelRow>;

struct Catalogue {
  ChannelList tv;       // sComboBox3 of the main window
  ChannelList radio;    // sComboBox2
  ChannelList cameras;  // sComboBox1
  ChannelList elite;    // sComboBox1 of the elite channels window
  ChannelList reserve;  // sComboBox2 of the elite channels window
};

// The program's own catalogue.
const Catalogue& builtInCatalogue();
