/*
 * Splits INI text into lines that keep their exact content and line end, so text() gives back
 * untouched lines byte for byte. locate() scans once for the first header matching the section and
 * then, up to the next header, for the first entry matching the key and for the section's last
 * non-blank line. value() and setValue() both start from that scan, and setValue() edits or
 * inserts single lines.
 */
#include "settings/IniText.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString trimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin).toString();
}

bool sameName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The section name when the line is a section header.
std::optional<QString> headerName(const QString& line) {
  const QString trimmed = trimBlanks(line);
  if (!trimmed.startsWith(u'[')) return std::nullopt;
  // A header without "]" takes the rest of the line, so "[Main" names Main; anything after "]" is
  // ignored.
  qsizetype close = trimmed.indexOf(u']');
  if (close < 0) close = trimmed.size();
  return trimBlanks(QStringView(trimmed).sliced(1, close - 1));
}

struct Entry {
  QString key;
  std::optional<QString> value;  // nothing when the line has no "="
};

// The key and value of a line that is neither a header nor a comment nor blank.
std::optional<Entry> entryOf(const QString& line) {
  const QString trimmed = trimBlanks(line);
  if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'[')) return std::nullopt;
  const qsizetype equals = trimmed.indexOf(u'=');
  if (equals < 0) return Entry{trimmed, std::nullopt};
  QString value = trimBlanks(QStringView(trimmed).sliced(equals + 1));
  // Quotes go only when the first and last characters are the same quote, so "a" reads as a while
  // 'a" stays whole.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    value = value.sliced(1, value.size() - 2);
  }
  return Entry{trimBlanks(QStringView(trimmed).first(equals)), value};
}

}  // namespace

IniText::IniText(const QString& text) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    qsizetype next = end;
    // CR LF makes one line end, while LF CR ends two lines, the second one empty; empty text gives
    // no lines at all.
    if (next < text.size() && text[next] == u'\r') ++next;
    if (next < text.size() && text[next] == u'\n') ++next;
    lines_.append(Line{text.sliced(start, end - start), text.sliced(end, next - end)});
    start = next;
  }
}

IniText::Location IniText::locate(const QString& section, const QString& key) const {
  Location found;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString& line = lines_[i].content;
    if (const auto name = headerName(line)) {
      // Only the first section of the name is searched; a later section with the same name is
      // never read or written.
      if (found.header >= 0) break;  // the end of the section
      if (sameName(*name, section)) found.header = found.lastFilled = i;
      continue;
    }
    if (found.header < 0) continue;
    // Comments count as filled, so a new entry lands after the section's last comment or entry but
    // before the blank lines that follow it.
    if (!trimBlanks(line).isEmpty()) found.lastFilled = i;
    if (found.entry < 0) {
      const auto entry = entryOf(line);
      if (entry && sameName(entry->key, key)) found.entry = i;
    }
  }
  return found;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
  const Location found = locate(section, key);
  if (found.entry < 0) return std::nullopt;
  // entryOf cannot give nothing here, because locate sets entry only on a line that entryOf
  // accepted.
  return entryOf(lines_[found.entry].content)->value;
}

void IniText::insertLine(qsizetype at, const QString& content) {
  // The line before gets a line end if it was the text's last line and had none.
  if (at > 0 && lines_[at - 1].end.isEmpty()) lines_[at - 1].end = kLineEnd;
  lines_.insert(at, Line{content, kLineEnd});
}

void IniText::setValue(const QString& section, const QString& key, const QString& value) {
  const Location found = locate(section, key);
  if (found.entry >= 0) {
    // The key keeps the spelling it has in the file.
    Line& line = lines_[found.entry];
    line.content = entryOf(line.content)->key + u'=' + value;
    if (line.end.isEmpty()) line.end = kLineEnd;
  } else if (found.header >= 0) {
    insertLine(found.lastFilled + 1, key + u'=' + value);
  } else {
    insertLine(lines_.size(), u'[' + section + u']');
    insertLine(lines_.size(), key + u'=' + value);
  }
}

QString IniText::text() const {
  QString out;
  for (const Line& line : lines_) out += line.content + line.end;
  return out;
}
