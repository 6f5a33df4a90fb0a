/*
 * Cleans the user agent and referrer that playlist entries carry, and writes them back as options.
 * Both cleaners refuse rather than repair: a control character, a user agent outside printable
 * ASCII or a referrer that is not an absolute http(s) address gives an empty string, which callers
 * treat as no header.
 */
#include "stations/EntryHeaders.h"

#include <QUrl>

#include "stations/Sanitize.h"

namespace stations {
namespace {

const QString kUserAgentKey = QStringLiteral("http-user-agent");
const QString kReferrerKey = QStringLiteral("http-referrer");
const QString kMisspeltReferrerKey = QStringLiteral("http-referer");

// C0 and C1 controls, DEL and the Unicode line and paragraph separators: anything that
// could end a header line or an option somewhere down the way.
bool holdsControl(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029) return true;
  }
  return false;
}

QString firstOf(const M3uEntry& entry, const QString& key) {
  const QString option = entry.options.value(key).trimmed();
  // An option present but blank after trimming falls back to the attribute.
  return option.isEmpty() ? entry.attributes.value(key).trimmed() : option;
}

}  // namespace

QString cleanUserAgent(const QString& raw) {
  // Controls are looked for before simplified(), which would turn tabs and line breaks into spaces
  // and hide them.
  if (holdsControl(raw)) return QString();
  const QString text = raw.simplified();
  // The limit applies after runs of spaces are collapsed, so "a   b" counts as three characters.
  if (text.size() > kMaxUserAgentChars) return QString();
  for (const QChar c : text) {
    // Controls below 0x20 and DEL were refused above, so what remains must lie in 0x20–0x7e.
    if (c.unicode() > 0x7e) return QString();
  }
  return text;
}

QString cleanReferrer(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty() || text.size() > kMaxUrlChars || holdsControl(text)) return QString();
  const QUrl url(text);  // tolerant: a space or other unencoded character is encoded below
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return QString();
  const QString encoded = url.toString(QUrl::FullyEncoded);
  // Encoding can lengthen the text, "é" becoming "%C3%A9", six characters, so the limit is checked
  // again on the encoded form.
  return encoded.size() > kMaxUrlChars ? QString() : encoded;
}

EntryHeaders headersOf(const M3uEntry& entry) {
  QString referrer = firstOf(entry, kReferrerKey);
  // "http-referrer" in either place wins over the misspelt key in either place.
  if (referrer.isEmpty()) referrer = firstOf(entry, kMisspeltReferrerKey);
  return {cleanUserAgent(firstOf(entry, kUserAgentKey)), cleanReferrer(referrer)};
}

void setHeaders(M3uEntry& entry, const QString& userAgent, const QString& referrer) {
  const QString agent = cleanUserAgent(userAgent);
  const QString from = cleanReferrer(referrer);
  // insert replaces an option of the same key, so the entry ends with one value for each.
  if (!agent.isEmpty()) entry.options.insert(kUserAgentKey, agent);
  if (!from.isEmpty()) entry.options.insert(kReferrerKey, from);
}

}  // namespace stations
