#include "stations/AddressCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "platform/Cp1251.h"

namespace stations {

namespace {

const QStringList kNetworkSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mms"),
                                     QStringLiteral("mmsh"), QStringLiteral("rtsp")};

CheckedAddress refuse(const QString& problem) { return {QString(), problem}; }

bool hasControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      return true;
  }
  return false;
}

// "name:" at the start, where what follows is not a port number: the text names a scheme.
QString schemeOf(const QString& text) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
  const QRegularExpressionMatch match = scheme.match(text);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

CheckedAddress checkLocalFile(const QString& path, const QString& shown) {
  const QFileInfo file(path);
  if (!file.exists()) return refuse(QStringLiteral("Файл не знайдено: ") + shown);
  if (!file.isFile()) return refuse(QStringLiteral("Це не файл: ") + shown);
  if (!file.isReadable()) return refuse(QStringLiteral("Файл неможливо прочитати: ") + shown);
  return {QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded), QString()};
}

CheckedAddress checkNetwork(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return refuse(QStringLiteral("Неправильна адреса: ") + text);
  return {url.toString(QUrl::FullyEncoded), QString()};
}

}  // namespace

bool looksLikeLocalPath(const QString& text) { return text.startsWith(u'/') || text.startsWith(QStringLiteral("~/")); }

CheckedAddress checkAddress(const QString& typed) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return refuse(QStringLiteral("Введіть адресу потоку або шлях до файлу."));
  if (hasControlCharacter(text)) return refuse(QStringLiteral("Адреса містить недопустимі керівні символи."));

  CheckedAddress checked;
  if (looksLikeLocalPath(text)) {
    const QString path = text.startsWith(u'~') ? QDir::homePath() + text.mid(1) : text;
    checked = checkLocalFile(path, text);
  } else {
    const QString scheme = schemeOf(text);
    if (scheme == QLatin1String("file")) {
      const QUrl url(text, QUrl::StrictMode);
      if (!url.isValid() || !url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
        return refuse(QStringLiteral("Неправильна адреса файлу: ") + text);
      checked = checkLocalFile(url.toLocalFile(), text);
    } else if (scheme.isEmpty()) {
      // "radio.example.com:8000/live": a web address typed without its scheme.
      checked = checkNetwork(QStringLiteral("http://") + text);
    } else if (kNetworkSchemes.contains(scheme)) {
      checked = checkNetwork(text);
    } else {
      return refuse(QStringLiteral("Адреси «") + scheme +
                    QStringLiteral(":» не підтримуються. Підходять http, https, mms, mmsh, rtsp або файл на диску."));
    }
  }
  if (!checked.ok()) return checked;
  const qsizetype bytes = cp1251::encode(checked.address).size();
  if (bytes > kMaxAddressBytes)
    return refuse(QStringLiteral("Адреса задовга: ") + QString::number(bytes) + QStringLiteral(" байтів, а можна ") +
                  QString::number(kMaxAddressBytes) + QStringLiteral("."));
  return checked;
}

}  // namespace stations
