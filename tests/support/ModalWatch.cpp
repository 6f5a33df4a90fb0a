/*
 * Polls every 20 ms. The timer also fires inside a dialog's own event loop, so a box opened by a
 * handler is seen while the handler waits in it.
 */
#include "support/ModalWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>

ModalWatch::ModalWatch() {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalWatch::poll);
  timer_.start();
}

void ModalWatch::poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  SeenDialog dialog;
  dialog.caption = box->windowTitle();
  dialog.text = box->text();
  dialog.icon = box->icon();
  for (QAbstractButton* button : box->buttons()) dialog.buttons << button->text();
  dialog.frame = box->frameGeometry();
  if (box->screen()) dialog.screen = box->screen()->geometry();
  seen.append(dialog);
  // Only a QMessageBox is handled. It is recorded first and then closed through the first entry of
  // buttons().
  box->buttons().constFirst()->click();
}
