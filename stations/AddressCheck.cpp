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

CheckedAddress refuse(AddressFault fault, const QString& subject = QString(), qsizetype bytes = 0) {
  return {QString(), fault, subject, bytes};
}

bool hasControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      return true;
  }
  return false;
}

CheckedAddress tooLong(qsizetype bytes) { return refuse(AddressFault::tooLong, QString(), bytes); }

// "name:" at the start, where what follows is not a port number: the text names a scheme.
QString schemeOf(const QString& text) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
  const QRegularExpressionMatch match = scheme.match(text);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// One stat (QFileInfo caches it) and one access check; the file is never opened, so a
// FIFO or a device named here cannot block the caller.
CheckedAddress checkLocalFile(const QString& path, const QString& shown, bool onDisk) {
  const QFileInfo file(path);
  if (!file.isAbsolute()) return refuse(AddressFault::invalidPath, shown);
  if (onDisk) {
    if (!file.exists()) return refuse(AddressFault::fileMissing, shown);
    if (!file.isFile()) return refuse(AddressFault::notAFile, shown);
    if (!file.isReadable()) return refuse(AddressFault::unreadable, shown);
  }
  return {QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)};
}

CheckedAddress checkNetwork(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return refuse(AddressFault::invalid, text);
  return {url.toString(QUrl::FullyEncoded)};
}

CheckedAddress check(const QString& typed, bool onDisk) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return refuse(AddressFault::empty);
  if (hasControlCharacter(text)) return refuse(AddressFault::controlCharacters);
  // A megabyte of text is refused before anything parses it; the bound is checked
  // again on the address as it is kept, since encoding can lengthen it.
  if (text.size() > kMaxAddressBytes) return tooLong(text.size());

  CheckedAddress checked;
  if (looksLikeLocalPath(text)) {
    const QString path = text.startsWith(u'~') ? QDir::homePath() + text.mid(1) : text;
    checked = checkLocalFile(path, text, onDisk);
  } else {
    const QString scheme = schemeOf(text);
    if (scheme == QLatin1String("file")) {
      const QUrl url(text, QUrl::StrictMode);
      if (!url.isValid() || !url.isLocalFile()) return refuse(AddressFault::invalidFileAddress, text);
      if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return refuse(AddressFault::remoteFile, text);
      // "file://localhost/a" is the file /a; Qt would read its host as a share's.
      QUrl local = url;
      local.setHost(QString());
      checked = checkLocalFile(local.toLocalFile(), text, onDisk);
    } else if (scheme.isEmpty()) {
      // "radio.example.com:8000/live": a web address typed without its scheme.
      checked = checkNetwork(QStringLiteral("http://") + text);
    } else if (kNetworkSchemes.contains(scheme)) {
      checked = checkNetwork(text);
    } else {
      return refuse(AddressFault::unsupportedScheme, scheme);
    }
  }
  if (!checked.ok()) return checked;
  const qsizetype bytes = cp1251::encode(checked.address).size();
  if (bytes > kMaxAddressBytes) return tooLong(bytes);
  return checked;
}

}  // namespace

bool looksLikeLocalPath(const QString& text) { return text.startsWith(u'/') || text.startsWith(QStringLiteral("~/")); }

CheckedAddress checkAddress(const QString& typed) { return check(typed, true); }

CheckedAddress checkAddressForm(const QString& typed) { return check(typed, false); }

}  // namespace stations
