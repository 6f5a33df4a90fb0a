/*
 * Collects CSV text in a buffer and hands it to a QSaveFile once the buffer reaches 64 KiB, and
 * hands over whatever is left at commit, so the file is written in a few large writes. Every cell,
 * header cells included, passes through cell for the formula guard and quoting.
 */
#include "history/CsvWriter.h"

namespace history {

namespace {

constexpr qsizetype kChunk = 1 << 16;

QString localTime(const QDateTime& at) {
  // An invalid time gives an empty cell.
  return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

}  // namespace

CsvWriter::CsvWriter(const QString& path) : file_(path) {
  open_ = file_.open(QIODevice::WriteOnly);
  if (!open_) return;
  pending_ = QByteArrayLiteral("\xEF\xBB\xBF");
  // Each header cell is followed by a comma, except the last, which ends the row with CR LF.
  for (const QString& name : {QStringLiteral("Початок"), QStringLiteral("Кінець"), QStringLiteral("Станція"),
                              QStringLiteral("Пісня"), QStringLiteral("Адреса")})
    pending_ += cell(name) + (name == QStringLiteral("Адреса") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral(","));
}

QByteArray CsvWriter::cell(const QString& text) {
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  // Example: "-5" is written as "'-5" with its quotes, "a,b" only gains quotes, and an empty text
  // gives an empty cell.
  const bool formula = !text.isEmpty() && kFormulaStarts.contains(text.front());
  QString value = formula ? QLatin1Char('\'') + text : text;
  const bool quote = formula || value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                     value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
  if (!quote) return value.toUtf8();
  value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return '"' + value.toUtf8() + '"';
}

void CsvWriter::add(const Song& song) {
  pending_ += cell(localTime(song.started)) + ',' + cell(localTime(song.ended)) + ',' + cell(song.station) + ',' +
              cell(song.title) + ',' + cell(song.locator) + "\r\n";
  flushSome(false);
}

void CsvWriter::flushSome(bool all) {
  if (!open_ || (!all && pending_.size() < kChunk)) return;
  // A short write cancels the save, so commit then returns false and leaves any earlier file
  // untouched.
  if (file_.write(pending_) != pending_.size()) file_.cancelWriting();
  pending_.clear();
}

bool CsvWriter::commit() {
  if (!open_) return false;
  flushSome(true);
  return file_.commit();
}

}  // namespace history
