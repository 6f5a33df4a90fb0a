/*
 * Turns the data layer's failure codes into sentences for the pages. directoryFailureText covers a
 * directory fetch that failed, and addressProblemText covers an address the check refused. Each
 * switch has a case for every enumerator, and gives an empty string for the none case and, after
 * the switch, for any other value.
 */
#include "windows/stations/StationMessages.h"

using stations::AddressFault;
using stations::FetchFailure;

QString directoryFailureText(FetchFailure failure, int httpStatus) {
  switch (failure) {
    // An empty result stands for no failure.
    case FetchFailure::none: return QString();
    case FetchFailure::offline: return QStringLiteral("Немає з'єднання з каталогом");
    case FetchFailure::noServer: return QStringLiteral("Не вдалося знайти сервер каталогу");
    case FetchFailure::timeout: return QStringLiteral("Каталог не відповідає");
    case FetchFailure::interrupted: return QStringLiteral("З'єднання з каталогом обірвалося");
    case FetchFailure::insecure: return QStringLiteral("Не вдалося встановити захищене з'єднання з каталогом");
    // Only this case uses httpStatus: 503 gives "Каталог повернув помилку 503".
    case FetchFailure::httpStatus: return QStringLiteral("Каталог повернув помилку %1").arg(httpStatus);
    case FetchFailure::badData: return QStringLiteral("Каталог надіслав пошкоджені дані");
    case FetchFailure::tooLarge: return QStringLiteral("Відповідь каталогу завелика");
  }
  return QString();
}

QString addressProblemText(const stations::CheckedAddress& checked) {
  // The part of the address a fault concerns, quoted in most of the messages below.
  const QString& subject = checked.subject;
  switch (checked.fault) {
    case AddressFault::none: return QString();
    case AddressFault::empty: return QStringLiteral("Введіть адресу потоку або шлях до файлу.");
    case AddressFault::controlCharacters: return QStringLiteral("Адреса містить недопустимі керівні символи.");
    case AddressFault::unsupportedScheme:
      // The subject is wrapped in «…» with a colon, so a subject of "ftp" reads «ftp:».
      return QStringLiteral("Адреси «") + subject +
             QStringLiteral(":» не підтримуються. Підходять http, https, mms, mmsh, rtsp або файл на диску.");
    case AddressFault::invalid: return QStringLiteral("Неправильна адреса: ") + subject;
    case AddressFault::invalidPath: return QStringLiteral("Неправильний шлях до файлу: ") + subject;
    case AddressFault::invalidFileAddress: return QStringLiteral("Неправильна адреса файлу: ") + subject;
    case AddressFault::remoteFile:
      return QStringLiteral("Неправильна адреса файлу (він на іншому комп'ютері): ") + subject;
    case AddressFault::fileMissing: return QStringLiteral("Файл не знайдено: ") + subject;
    case AddressFault::notAFile: return QStringLiteral("Це не файл: ") + subject;
    case AddressFault::unreadable: return QStringLiteral("Файл неможливо прочитати: ") + subject;
    case AddressFault::tooLong:
      // Gives the address's length in bytes beside the allowed maximum, instead of the subject.
      return QStringLiteral("Адреса задовга: ") + QString::number(checked.bytes) + QStringLiteral(" байтів, а можна ") +
             QString::number(stations::kMaxAddressBytes) + QLatin1Char('.');
  }
  return QString();
}
