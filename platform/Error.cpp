/*
 * Shows a failed handler's error text in a modal box, or passes it to a test's observer when one
 * is set. runHandler catches both the program's error type and standard exceptions, and reports
 * false.
 */
#include "platform/Error.h"

#include <QApplication>

#include "platform/FramedMessageBox.h"
#include "platform/Log.h"

namespace {
std::function<void(const QString&)>& presenter() {
  static std::function<void(const QString&)> instance;
  return instance;
}
}  // namespace

namespace errorbox {

QString messageFor(const QString& text) {
  // For example, "Bad file" ends in 'e', which is above '.', so it becomes "Bad file."; "Done!"
  // stays as it is, because '!' is below '.'.
  if (!text.isEmpty() && text.back().unicode() > u'.') return text + u'.';
  return text;
}

void show(const QString& text) {
  const QString message = messageFor(text);
  qCInfo(lifecycle, "error box: %s", qUtf8Printable(message));
  if (presenter()) {
    presenter()(message);
    return;
  }
  FramedMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, nullptr,
                       FramedMessageBox::Placement::Dialog);
  box.exec();
}

void setPresenterForTesting(std::function<void(const QString&)> replacement) { presenter() = std::move(replacement); }

}  // namespace errorbox

bool runHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const KveloraError& error) {
    errorbox::show(error.text());
  } catch (const std::exception& error) {
    errorbox::show(QString::fromLocal8Bit(error.what()));
  }
  return false;
}
