/*
 * Builds a named combo box at a fixed place whose model holds one item per channel row, in the
 * list's order and each as high as rowHeight, drawn white with black text.
 */
#include "windows/ChannelListBox.h"

#include <QComboBox>
#include <QStandardItemModel>

QComboBox* channelListBox(QWidget* parent, const char* name, const ChannelList& rows, QRect geometry, int rowHeight,
                          const QFont& font) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QLatin1String(name));
  list->setFont(font);
  list->setGeometry(geometry);
  list->setMaxVisibleItems(16);
  // The model is parented to the list, so it is deleted with it.
  auto* model = new QStandardItemModel(list);
  for (const ChannelRow& row : rows) {
    auto* item = new QStandardItem(row.label);
    item->setSizeHint(QSize(0, rowHeight));
    model->appendRow(item);
  }
  list->setModel(model);
  // Index -1 leaves no row selected until the user picks one.
  list->setCurrentIndex(-1);
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Button, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  list->setPalette(palette);
  return list;
}
