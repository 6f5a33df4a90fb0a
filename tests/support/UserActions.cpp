/*
 * Picks a combo box row the way a user would: opens the popup, scrolls the row into view and
 * clicks its centre with a real mouse event.
 */
#include "support/UserActions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

void chooseRow(QComboBox* list, int row) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  const QModelIndex index = view->model()->index(row, list->modelColumn(), view->rootIndex());
  view->scrollTo(index);
  const QPoint point = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  // A popup still open means the click missed; this only warns, and the test goes on.
  if (view->isVisible()) qWarning("chooseRow: the list did not close after the click on row %d", row);
}
