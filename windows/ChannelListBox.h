#pragma once
// A drop-down list of a channel list's rows: rows in their order (no sorting), the
// given row height, 16 rows shown when dropped down, white with black text, and no
// row selected at first.
#include <QRect>

#include "catalogue/Catalogue.h"

class QComboBox;
class QFont;
class QWidget;

QComboBox* channelListBox(QWidget* parent, const char* name, const ChannelList& rows, QRect geometry, int rowHeight,
                          const QFont& font);
