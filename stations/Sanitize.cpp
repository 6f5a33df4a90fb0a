#include "stations/Sanitize.h"

#include "stations/AddressCheck.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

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

// Where a tag that opens at `at` ('<') ends: one past its closing '>', counting any
// '<' inside it as a tag of its own to be closed too, and skipping quoted attribute
// values. -1 when the text is no tag: '<' not followed (past blanks, '/' and further
// '<') by a letter, '!' or '?', as in "<3".
qsizetype tagEnd(QStringView text, qsizetype at) {
  qsizetype i = at;
  while (i < text.size() && (text[i] == u'<' || text[i] == u'/' || text[i].isSpace())) ++i;
  if (i >= text.size() || !(text[i].isLetter() || text[i] == u'!' || text[i] == u'?')) return -1;
  int depth = 0;
  QChar quote;
  for (i = at; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == u'<') {
      ++depth;
    } else if (c == u'>') {
      if (--depth == 0) return i + 1;
    } else if ((c == u'"' || c == u'\'') && i > at && text[i - 1] == u'=') {
      quote = c;
    }
  }
  return text.size();  // never closed: the rest is the tag's
}

// Tags go in one left-to-right pass, each with whatever it nests ("<<b>b>" leaves
// nothing), and a script or style element with its content; each becomes one space.
QString stripTags(const QString& text) {
  if (!text.contains(QLatin1Char('<'))) return text;
  thread_local const QRegularExpression rawElement(QStringLiteral("^<[\\s<]*(script|style)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
  thread_local const QRegularExpression closingRaw(QStringLiteral("<\\s*/\\s*(script|style)\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
  const QStringView all(text);
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < all.size()) {
    const qsizetype open = all.indexOf(u'<', i);
    if (open < 0) break;
    qsizetype end = tagEnd(all, open);
    if (end < 0) {
      // No '<' of this run opens a tag either: all of them lead to the same character.
      qsizetype run = open;
      while (run < all.size() && (all[run] == u'<' || all[run] == u'/' || all[run].isSpace())) ++run;
      out += all.mid(i, run - i);
      i = run;
      continue;
    }
    out += all.mid(i, open - i);
    out += QLatin1Char(' ');
    const QRegularExpressionMatch raw = rawElement.match(all.mid(open, end - open));
    if (raw.hasMatch()) {
      // Its content is not text: up to and with its closing tag, or to the end.
      qsizetype close = -1;
      for (auto it = closingRaw.globalMatch(all.mid(end)); close < 0 && it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1).compare(raw.captured(1), Qt::CaseInsensitive) == 0) close = end + match.capturedStart();
      }
      end = close < 0 ? -1 : tagEnd(all, close);
      if (end < 0) end = all.size();
    }
    i = end;
  }
  out += all.mid(i);
  return out;
}

// The marks, embeddings, overrides and isolates that change the direction text is
// shown in: a name could show itself as something else.
bool isBidiControl(char16_t u) {
  return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Controls become spaces (so "a\nb" stays two words); direction controls, byte order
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
    if (isBidiControl(u) || u == 0xFEFF || u == 0xFFFE || u == 0xFFFF) continue;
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

QList<Station> withoutDuplicates(const QList<Station>& stations) {
  QList<Station> distinct;
  QSet<QString> seen;
  for (const Station& station : stations) {
    if (!seen.contains(station.url)) {
      seen.insert(station.url);
      distinct.append(station);
    }
  }
  return distinct;
}

std::optional<Station> cleanStation(const Station& raw) {
  const QString address = raw.url.trimmed();
  if (address.isEmpty() || address.size() > kMaxUrlChars) return std::nullopt;
  const QUrl url(address);
  if (!isPlayableScheme(url)) return std::nullopt;
  // The same rules as an address the user types: a station from a directory may
  // become the start-up channel and a favourite.
  const CheckedAddress checked = checkAddressForm(url.toString(QUrl::FullyEncoded));
  if (!checked.ok()) return std::nullopt;
  Station station;
  station.url = checked.address;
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
