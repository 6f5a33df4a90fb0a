#include "tray/CoolTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWidget>

#include "tray/ProgramIcon.h"

TCoolTrayIcon::TCoolTrayIcon(QWidget* window)
    : QObject(window), window_(window), icon_(new QSystemTrayIcon(programIcon(), this)), trayWatch_(new QTimer(this)) {
  icon_->setObjectName(QStringLiteral("CoolTrayIcon1"));
  trayWatch_->setInterval(1000);
  connect(trayWatch_, &QTimer::timeout, this, &TCoolTrayIcon::checkTrayStillThere);
  setHint(QStringLiteral(".::Kvelora::."));
  connect(icon_, &QSystemTrayIcon::activated, this, &TCoolTrayIcon::activated);
  if (window_) window_->installEventFilter(this);
  // Qt docks the icon again by itself whenever the desktop's tray host appears anew.
  icon_->show();
}

TCoolTrayIcon::~TCoolTrayIcon() { icon_->hide(); }

QString TCoolTrayIcon::visibleHint(const QString& hint) {
  // A user-visible character is a grapheme cluster: a surrogate pair, or a letter
  // with its combining marks, counts as one.
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, hint);
  for (int seen = 0; seen < kHintLimit; ++seen) {
    if (characters.toNextBoundary() < 0) return hint;
  }
  return hint.left(characters.position());
}

void TCoolTrayIcon::setHint(const QString& hint) {
  hint_ = hint;
  icon_->setToolTip(visibleHint(hint));
}

QMenu* TCoolTrayIcon::PopupMenu() const { return menu_; }

void TCoolTrayIcon::setPopupMenu(QMenu* menu) { menu_ = menu; }

QIcon TCoolTrayIcon::Icon() const { return icon_->icon(); }

void TCoolTrayIcon::setIcon(const QIcon& icon) { icon_->setIcon(icon); }

bool TCoolTrayIcon::IconVisible() const { return icon_->isVisible(); }

void TCoolTrayIcon::stopAnswering() {
  disconnect(icon_, &QSystemTrayIcon::activated, this, &TCoolTrayIcon::activated);
  trayWatch_->stop();
  if (menu_) menu_->close();
  menu_ = nullptr;
}

void TCoolTrayIcon::activated(QSystemTrayIcon::ActivationReason reason) {
  // A single left click, the middle button and the release do nothing.
  if (reason == QSystemTrayIcon::Context) popUpMenu();
  if (reason == QSystemTrayIcon::DoubleClick) Q_EMIT OnDblClick();
}

void TCoolTrayIcon::popUpMenu() {
  if (!menu_) return;
  // Bring the program to the front first, so the menu acts as the program's own;
  // a main window hidden in the tray or minimised stays where it is.
  if (!QApplication::activeWindow() && window_ && window_->isVisible() && !window_->isMinimized()) {
    window_->raise();
    window_->activateWindow();
  }
  menu_->popup(QCursor::pos());
}

// The window leaves the minimised state before it is hidden. Hidden while minimised,
// it would stay minimised for Qt, and a window the program minimised itself would keep
// the hint that asks the window manager to take it in iconic; on the way back Qt maps
// it before it clears that hint, so the window manager could take it in iconic for a
// moment, and that moment would send it straight back to the tray. A window already
// hidden is left as it is: the window manager's report of a minimise the program asked
// for can come after the window went to the tray, and leaving the minimised state maps
// a window.
void TCoolTrayIcon::hideInTray() {
  if (!window_ || !window_->isVisible() || !window_->isMinimized()) return;
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->hide();
  icon_->show();
  trayWatch_->start();
}

void TCoolTrayIcon::checkTrayStillThere() {
  if (!window_ || window_->isVisible()) {
    trayWatch_->stop();
  } else if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // The desktop's tray went away with the window in it: bring the window back
    // rather than leave the program unreachable.
    trayWatch_->stop();
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
  }
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  // Minimising while the option is on hides the window and its taskbar entry. With
  // no tray to come back from, minimising stays ordinary so the window is never lost.
  if (watched == window_ && event->type() == QEvent::WindowStateChange && minimizeToTray_ && window_->isMinimized() &&
      QSystemTrayIcon::isSystemTrayAvailable()) {
    QTimer::singleShot(0, this, &TCoolTrayIcon::hideInTray);
  }
  return QObject::eventFilter(watched, event);
}
