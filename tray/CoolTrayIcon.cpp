#include "tray/CoolTrayIcon.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

TCoolTrayIcon::TCoolTrayIcon(QWidget* window) : QObject(window), window_(window), icon_(new QSystemTrayIcon(this)) {
  setHint(QStringLiteral(".::Kvelora::."));
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) Q_EMIT OnDblClick();
  });
  if (window_) window_->installEventFilter(this);
  icon_->show();
}

TCoolTrayIcon::~TCoolTrayIcon() { icon_->hide(); }

QString TCoolTrayIcon::visibleHint(const QString& hint) {
  // Count characters as the user sees them, so a surrogate pair is never split.
  qsizetype end = 0;
  for (int seen = 0; end < hint.size() && seen < kHintLimit; ++seen) {
    end += (hint.at(end).isHighSurrogate() && end + 1 < hint.size() && hint.at(end + 1).isLowSurrogate()) ? 2 : 1;
  }
  return hint.left(end);
}

void TCoolTrayIcon::setHint(const QString& hint) {
  hint_ = hint;
  icon_->setToolTip(visibleHint(hint));
}

void TCoolTrayIcon::setPopupMenu(QMenu* menu) {
  menu_ = menu;
  icon_->setContextMenu(menu);
}

void TCoolTrayIcon::setIcon(const QIcon& icon) { icon_->setIcon(icon); }

bool TCoolTrayIcon::IconVisible() const { return icon_->isVisible(); }

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  // Minimising while the option is on hides the window and its taskbar entry. With
  // no tray to come back from, minimising stays ordinary so the window is never lost.
  if (watched == window_ && event->type() == QEvent::WindowStateChange && minimizeToTray_ &&
      window_->isMinimized() && QSystemTrayIcon::isSystemTrayAvailable()) {
    QTimer::singleShot(0, window_, [w = window_] {
      if (w && w->isMinimized()) w->hide();
    });
  }
  return QObject::eventFilter(watched, event);
}
