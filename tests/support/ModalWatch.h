#pragma once
// Watches for the modal dialog a handler opens and waits in (a message box, say),
// notes what it shows, and closes it with its first button, so that the handler
// returns and the test goes on.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>

struct SeenDialog {
  QString caption;
  QString text;
  int icon = -1;        // QMessageBox::Icon
  QStringList buttons;  // their captions
  QRect frame;          // where it stood on the screen, frame included
  QRect screen;         // the geometry of its screen
};

class ModalWatch : public QObject {
  Q_OBJECT
 public:
  ModalWatch();
  QList<SeenDialog> seen;  // every dialog closed so far, in order

 private:
  void poll();
  QTimer timer_;
};
