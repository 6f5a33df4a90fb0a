#include "platform/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include "platform/Error.h"

bool DesktopShellOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

void SystemClipboard::setText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) throw KveloraError(QStringLiteral("Cannot open clipboard"));
  clipboard->setText(text, QClipboard::Clipboard);
}
