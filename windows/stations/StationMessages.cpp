#include "windows/stations/DirectoryMessages.h"

using stations::FetchFailure;

QString directoryFailureText(FetchFailure failure, int httpStatus) {
  switch (failure) {
    case FetchFailure::none: return QString();
    case FetchFailure::offline: return QStringLiteral("Немає з'єднання з каталогом");
    case FetchFailure::noServer: return QStringLiteral("Не вдалося знайти сервер каталогу");
    case FetchFailure::timeout: return QStringLiteral("Каталог не відповідає");
    case FetchFailure::interrupted: return QStringLiteral("З'єднання з каталогом обірвалося");
    case FetchFailure::insecure: return QStringLiteral("Не вдалося встановити захищене з'єднання з каталогом");
    case FetchFailure::httpStatus: return QStringLiteral("Каталог повернув помилку %1").arg(httpStatus);
    case FetchFailure::badData: return QStringLiteral("Каталог надіслав пошкоджені дані");
    case FetchFailure::tooLarge: return QStringLiteral("Відповідь каталогу завелика");
  }
  return QString();
}
