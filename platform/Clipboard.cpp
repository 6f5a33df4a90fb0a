#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/Error.h"

void SystemClipboard::setText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) throw KveloraError(QStringLiteral("Cannot open clipboard"));
  clipboard->setText(text, QClipboard::Clipboard);
  // Without ownership the text never reached the desktop; a platform with no
  // clipboard of its own never reports ownership either.
  if (!clipboard->ownsClipboard() || clipboard->text(QClipboard::Clipboard) != text) {
    throw KveloraError(QStringLiteral("Cannot open clipboard"));
  }
}
