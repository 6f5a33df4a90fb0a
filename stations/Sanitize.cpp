#include "stations/Sanitize.h"

#include <QHash>
#include <QRegularExpression>

#include "stations/EntryHeaders.h"

namespace stations {
namespace {

// These run on worker threads too: each thread keeps its own compiled expressions.

// The named entities that turn up in station names; anything else is left as text.
QString namedEntity(QStringView name) {
  static const QHash<QString, QString> table{
      {QStringLiteral("amp"), QStringLiteral("&")},    {QStringLiteral("lt"), QStringLiteral("<")},
      {QStringLiteral("gt"), QStringLiteral(">")},     {QStringLiteral("quot"), QStringLiteral("\"")},
      {QStringLiteral("apos"), QStringLiteral("'")},   {QStringLiteral("nbsp"), QStringLiteral(" ")},
      {QStringLiteral("ndash"), QStringLiteral("–")},  {QStringLiteral("mdash"), QStringLiteral("—")},
      {QStringLiteral("laquo"), QStringLiteral("«")},  {QStringLiteral("raquo"), QStringLiteral("»")},
      {QStringLiteral("hellip"), QStringLiteral("…")}, {QStringLiteral("copy"), QStringLiteral("©")},
      {QStringLiteral("reg"), QStringLiteral("®")},
  };
  return table.value(name.toString().toLower());
}

QString decodeEntities(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  thread_local const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,8}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
  QString out;
  qsizetype last = 0;
  for (auto it = entity.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QStringView body = match.capturedView(1);
    QString replacement;
    if (body.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const bool hex = body.size() > 1 && (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'));
      const uint code = hex ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
      const bool valid = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
      const char32_t character = valid ? char32_t(code) : char32_t(0xFFFD);
      replacement = QString::fromUcs4(&character, 1);
    } else {
      replacement = namedEntity(body);
      if (replacement.isNull()) continue;  // not an entity we know: keep the text
    }
    out += QStringView(text).mid(last, match.capturedStart() - last);
    out += replacement;
    last = match.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

QString stripTags(const QString& text) {
  if (!text.contains(QLatin1Char('<'))) return text;
  thread_local const QRegularExpression scripts(
      QStringLiteral("<\\s*(script|style)\\b.*?<\\s*/\\s*\\1\\s*>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  thread_local const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*[A-Za-z!?][^<>]*>"));
  QString out = text;
  out.replace(scripts, QStringLiteral(" "));
  out.replace(tag, QStringLiteral(" "));
  return out;
}

// Controls become spaces (so "a\nb" stays two words); direction overrides, byte order
// marks, non-characters and lone surrogates go.
QString dropControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
      continue;
    }
    if (c.isSurrogate()) continue;
    if (c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029) {
      out += QLatin1Char(' ');
      continue;
    }
    if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF || u == 0xFFFE || u == 0xFFFF)
      continue;
    out += c;
  }
  return out;
}

}  // namespace

QString cleanText(const QString& raw, int maxChars) {
  QString text = dropControls(stripTags(decodeEntities(dropControls(raw)))).simplified();
  if (maxChars < 0) maxChars = 0;
  if (text.size() > maxChars) {
    qsizetype cut = maxChars;
    if (cut > 0 && text[cut - 1].isHighSurrogate()) --cut;
    text = text.left(cut).trimmed();
  }
  return text;
}

bool isPlayableScheme(const QUrl& url) {
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
  static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mms"),
                                   QStringLiteral("mmsh"), QStringLiteral("rtsp")};
  return schemes.contains(url.scheme().toLower());
}

bool matches(const Station& station, const QString& searchText) {
  const QStringList words = searchText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& word : words) {
    const QString w = word.trimmed();
    if (w.isEmpty()) continue;
    if (!station.name.contains(w, Qt::CaseInsensitive) && !station.tags.contains(w, Qt::CaseInsensitive)) return false;
  }
  return true;
}

std::optional<Station> cleanStation(const Station& raw) {
  const QString address = raw.url.trimmed();
  if (address.isEmpty() || address.size() > kMaxUrlChars) return std::nullopt;
  const QUrl url(address);
  if (!isPlayableScheme(url)) return std::nullopt;
  Station station;
  station.url = url.toString(QUrl::FullyEncoded);
  if (station.url.size() > kMaxUrlChars) return std::nullopt;
  station.name = cleanText(raw.name, kMaxNameChars);
  if (station.name.isEmpty()) station.name = cleanText(station.url, kMaxNameChars);
  station.tags = cleanText(raw.tags, kMaxTagsChars);
  station.codec = cleanText(raw.codec, kMaxCodecChars);
  station.bitrate = raw.bitrate > 0 && raw.bitrate < 100000 ? raw.bitrate : 0;
  const QString logoAddress = raw.logo.trimmed();
  if (!logoAddress.isEmpty() && logoAddress.size() <= kMaxUrlChars) {
    const QUrl logo(logoAddress);
    const QString scheme = logo.scheme().toLower();
    if (logo.isValid() && !logo.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
      station.logo = logo.toString(QUrl::FullyEncoded);
  }
  thread_local const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f-]{1,64}$"));
  if (uuid.match(raw.id).hasMatch()) station.id = raw.id;
  station.userAgent = cleanUserAgent(raw.userAgent);
  station.referrer = cleanReferrer(raw.referrer);
  return station;
}

}  // namespace stations
