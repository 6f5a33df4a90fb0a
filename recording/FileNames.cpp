/*
 * Builds the file names recordings get and repairs those left unfinished. safePart cleans any text
 * into one name part, stemFor joins station and title and fits the result within kMaxStemBytes,
 * and uniquePath adds a number until the name clashes with neither a finished file nor a ".part"
 * one. recoverLeftovers renames each left-over ".part" file to a cut-short name chosen through
 * uniquePath.
 */
#include "recording/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace recording {

namespace {

// Characters that a separator or another system's file system would take apart.
bool isRefused(QChar c) {
  static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
  return kRefused.contains(c);
}

}  // namespace

QString markSuffix(Mark mark) {
  switch (mark) {
    case Mark::FromMiddle: return QStringLiteral(" (з середини)");
    case Mark::CutShort: return QStringLiteral(" (обірвано)");
    case Mark::Whole: break;
  }
  return QString();
}

namespace {

// The longest start of `text` that fits `bytes` UTF-8 bytes, never splitting a character.
QString boundedTo(const QString& text, qsizetype bytes) {
  // Counts UTF-8 bytes one character at a time, a surrogate pair together, so a four-byte
  // character is kept whole or dropped whole; "Київ" bounded to 5 bytes gives "Ки" (4 bytes).
  qsizetype used = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
    const qsizetype length = pair ? 2 : 1;
    const qsizetype size = text.mid(end, length).toUtf8().size();
    if (used + size > bytes) break;
    used += size;
    end += length;
  }
  return text.left(end);
}

// Trailing dots and spaces go before leading ones, so a name of dots alone, such as "..", becomes
// empty and callers fall back to another part.
QString trimmedEnds(QString text) {
  while (!text.isEmpty() && (text.back() == u'.' || text.back() == u' ')) text.chop(1);
  while (!text.isEmpty() && (text.front() == u'.' || text.front() == u' ')) text.remove(0, 1);
  return text;
}

}  // namespace

QString partSuffix() { return QStringLiteral(".part"); }

QString safePart(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A valid pair is copied as one character; a lone half is dropped.
    if (c.isSurrogate()) {
      const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      if (pair) {
        out += c;
        out += text[++i];
      }
      continue;  // a lone half is no character
    }
    if (c.isSpace()) {  // tabs and line breaks too
      // Whitespace is never leading and never doubled, because it is added only after a character
      // that is not a space.
      if (!out.isEmpty() && out.back() != u' ') out += u' ';
      continue;
    }
    const QChar::Category category = c.category();
    // The replacement character U+FFFD is dropped too, so text that failed to decode leaves no
    // marks in the name.
    if (category == QChar::Other_Control || category == QChar::Other_Format || c.unicode() == 0xFFFD) continue;
    out += isRefused(c) ? u'_' : c;
  }
  return trimmedEnds(out);
}

QString stemFor(const QString& station, const QString& title, Mark mark, const QString& when) {
  QString name = safePart(station);
  if (name.isEmpty()) name = QStringLiteral("Запис");
  QString song = safePart(title);
  if (song.isEmpty()) song = safePart(when);
  const QString tail = markSuffix(mark);
  // With CutShort the tail takes 19 bytes, leaving 161 for the stem, so the station keeps at most
  // 80 of them.
  const qsizetype room = kMaxStemBytes - tail.toUtf8().size();
  // The station keeps at most half the room, so a long station name leaves the title seen.
  name = trimmedEnds(boundedTo(name, room / 2));
  QString stem = song.isEmpty() ? name : name + QStringLiteral(" - ") + song;
  // Trimmed again because the cut may end on the space of " - " or on a dot.
  stem = trimmedEnds(boundedTo(stem, room));
  return stem + tail;
}

QString uniquePath(const QString& folder, const QString& stem, const QString& extension) {
  const QDir dir(folder);
  // The plain stem comes first, then " (2)", " (3)" and on, with no upper bound.
  for (int number = 1;; ++number) {
    const QString name = number == 1 ? stem + extension : stem + QStringLiteral(" (%1)").arg(number) + extension;
    const QString path = dir.filePath(name);
    if (!QFileInfo::exists(path) && !QFileInfo::exists(path + partSuffix())) return path;
  }
}

QStringList recoverLeftovers(const QString& folder) {
  QStringList given;
  const QDir dir(folder);
  const QStringList parts = dir.entryList({QStringLiteral("*") + partSuffix()}, QDir::Files | QDir::Hidden);
  for (const QString& part : parts) {
    const QString path = dir.filePath(part);
    if (QFileInfo(path).size() == 0) {
      QFile::remove(path);
      continue;
    }
    QString name = part.chopped(partSuffix().size());
    const qsizetype dot = name.lastIndexOf(u'.');
    // Requiring dot > 0 keeps a name that starts with a dot from being taken as all extension.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString stem = dot > 0 ? name.left(dot) : name;
    const QString mark = markSuffix(Mark::CutShort);
    // Not added twice when the left-over already carries the mark.
    if (!stem.endsWith(mark)) stem += mark;
    // The temporary file itself no longer blocks its own name.
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const QString target = uniquePath(folder, stem, extension);
      // A failed rename tries again with a fresh name, while the left-over still exists.
      if (QFile::rename(path, target)) {
        given.append(QFileInfo(target).fileName());
        break;
      }
      if (!QFileInfo::exists(path)) break;
    }
  }
  return given;
}

}  // namespace recording
