/*
 * Reads and writes extended M3U playlists. parseM3u walks the text line by line, gathering #EXTINF
 * attributes, the #EXTGRP group and #EXTVLCOPT options into a pending entry that the next
 * non-comment line completes and appends, after which the pending entry is reset. writeM3u goes
 * the other way, flattening line breaks in every field and keeping only keys isAttributeKey
 * accepts, so each entry stays on its own lines.
 */
#include "stations/ExtM3u.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace stations {
namespace {

bool isAttributeKey(QStringView key) {
  // An empty key is refused, so an option such as "=value" is dropped.
  if (key.isEmpty()) return false;
  return std::all_of(key.begin(), key.end(), [](QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
  });
}

// "#EXTINF:-1 tvg-id="a" group-title="News, Kyiv",Name, with comma" -> attributes and name.
void parseExtinf(QStringView line, M3uEntry& entry) {
  QStringView rest = line.mid(8);  // after "#EXTINF:"
  qsizetype i = 0;
  // The duration: up to the first space or comma.
  while (i < rest.size() && rest[i] != QLatin1Char(' ') && rest[i] != QLatin1Char(',')) ++i;
  // Each round skips spaces, then either meets the comma that starts the name or reads one
  // key=value pair.
  while (i < rest.size()) {
    while (i < rest.size() && rest[i].isSpace()) ++i;
    if (i >= rest.size()) break;
    if (rest[i] == QLatin1Char(',')) {
      entry.name = rest.mid(i + 1).trimmed().toString();
      return;
    }
    const qsizetype keyStart = i;
    while (i < rest.size() && rest[i] != QLatin1Char('=') && rest[i] != QLatin1Char(',') && !rest[i].isSpace()) ++i;
    const QStringView key = rest.mid(keyStart, i - keyStart);
    // The loop resumes at the space or comma: "#EXTINF:-1 radio,Name" reads the key "radio", stops
    // at the comma, skips it as a bare word, and the next round takes "Name" as the name.
    if (i >= rest.size() || rest[i] != QLatin1Char('=')) continue;  // a bare word: skipped
    ++i;
    QStringView value;
    if (i < rest.size() && rest[i] == QLatin1Char('"')) {
      // There is no escaping: the value runs to the next double quote, commas and spaces inside it
      // included, which is why commas in quoted values do not start the name.
      const qsizetype close = rest.indexOf(QLatin1Char('"'), i + 1);
      if (close < 0) {  // unterminated quote: the rest is this value, and there is no name
        value = rest.mid(i + 1);
        i = rest.size();
      } else {
        value = rest.mid(i + 1, close - i - 1);
        i = close + 1;
      }
    } else {
      const qsizetype start = i;
      while (i < rest.size() && !rest[i].isSpace() && rest[i] != QLatin1Char(',')) ++i;
      value = rest.mid(start, i - start);
    }
    // Keys are lower-cased, so "TVG-ID" and "tvg-id" are one attribute and the later value wins;
    // the value of an invalid key is read past and dropped.
    if (isAttributeKey(key)) entry.attributes.insert(key.toString().toLower(), value.trimmed().toString());
  }
}

// "http-user-agent=Mozilla/5.0 (…)": the key up to the first '=', the value after it.
void parseOption(QStringView option, M3uEntry& entry) {
  const qsizetype equals = option.indexOf(QLatin1Char('='));
  // Refuses a line with no '=' (index -1) and one whose '=' comes first (an empty key).
  if (equals <= 0) return;
  const QStringView key = option.left(equals).trimmed();
  if (!isAttributeKey(key)) return;
  const QString lowerKey = key.toString().toLower();
  // A key already present is still updated past the limit, so the last value of a key wins even
  // when the entry is full.
  if (!entry.options.contains(lowerKey) && entry.options.size() >= kMaxOptions) return;
  entry.options.insert(lowerKey, option.mid(equals + 1).trimmed().toString());
}

bool looksLikeAddress(QStringView line) {
  thread_local const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://\\S"));
  return address.match(line).hasMatch();
}

QString oneLine(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0x2028 || c.unicode() == 0x2029 ||
        c.unicode() == 0x85)
      c = QLatin1Char(' ');
  // NEL (U+0085) is replaced as well as CR, LF and the Unicode line and paragraph separators.
  return out.trimmed();
}

}  // namespace

std::optional<QList<M3uEntry>> parseM3u(const QByteArray& bytes, int maxEntries) {
  if (bytes.contains('\0')) return std::nullopt;
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  const QStringView all(text);
  // Lines are split on LF alone; the CR of CR LF is trimmed from each line below.
  const QList<QStringView> lines = all.split(QLatin1Char('\n'));

  bool sawHeader = false;
  bool sawAnything = false;
  QList<M3uEntry> entries;
  M3uEntry pending;
  QString pendingGroup;
  for (QStringView raw : lines) {
    const QStringView line = raw.trimmed();  // drops the CR of CR LF too
    if (line.isEmpty()) continue;
    // Only the first non-blank line can be the header; an #EXTM3U met later is a skipped comment.
    if (!sawAnything) {
      sawAnything = true;
      if (line.startsWith(QLatin1String("#EXTM3U"))) {
        sawHeader = true;
        continue;
      }
    }
    if (line.startsWith(QLatin1Char('#'))) {
      if (line.startsWith(QLatin1String("#EXTINF:"))) {
        // Some writers put the #EXTVLCOPT lines before #EXTINF: they belong to this entry too.
        pending = M3uEntry{{}, {}, {}, std::move(pending.options)};
        pendingGroup.clear();
        parseExtinf(line, pending);
      } else if (line.startsWith(QLatin1String("#EXTGRP:"))) {
        pendingGroup = line.mid(8).trimmed().toString();
      } else if (line.startsWith(QLatin1String("#EXTVLCOPT:"))) {
        parseOption(line.mid(11), pending);
      }
      continue;
    }
    // Without the header, one line that is neither a comment nor an address refuses the whole
    // input, even after entries were gathered.
    if (!sawHeader && !looksLikeAddress(line)) return std::nullopt;
    // Entries past maxEntries are dropped, not refused.
    if (entries.size() >= maxEntries) break;
    pending.url = line.toString();
    // A group-title attribute on #EXTINF wins over #EXTGRP.
    if (!pendingGroup.isEmpty() && !pending.attributes.contains(QStringLiteral("group-title")))
      pending.attributes.insert(QStringLiteral("group-title"), pendingGroup);
    entries.append(pending);
    pending = M3uEntry{};
    pendingGroup.clear();
  }
  // Only blank lines give nothing; a header alone gives an empty list.
  if (!sawAnything) return std::nullopt;
  return entries;
}

QByteArray writeM3u(const QList<M3uEntry>& entries) {
  QString out = QStringLiteral("#EXTM3U\n");
  for (const M3uEntry& entry : entries) {
    out += QStringLiteral("#EXTINF:-1");
    QStringList keys = entry.attributes.keys();
    // QHash order is not fixed, so keys are sorted to make equal entries write the same bytes.
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
      if (!isAttributeKey(key)) continue;
      QString value = oneLine(entry.attributes.value(key));
      // parseExtinf has no escape for a quote, so one inside a value would end it early.
      value.replace(QLatin1Char('"'), QLatin1Char('\''));
      out += QLatin1Char(' ') + key + QStringLiteral("=\"") + value + QLatin1Char('"');
    }
    out += QLatin1Char(',') + oneLine(entry.name) + QLatin1Char('\n');
    QStringList optionKeys = entry.options.keys();
    std::sort(optionKeys.begin(), optionKeys.end());
    for (const QString& key : optionKeys) {
      // An option value may hold '=', since parseOption splits at the first one.
      if (isAttributeKey(key))
        out += QStringLiteral("#EXTVLCOPT:") + key + QLatin1Char('=') + oneLine(entry.options.value(key)) +
               QLatin1Char('\n');
    }
    out += oneLine(entry.url) + QLatin1Char('\n');
  }
  return out.toUtf8();
}

}  // namespace stations
