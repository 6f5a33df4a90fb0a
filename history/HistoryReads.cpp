// The song history's reads: a day, a search, the CSV export (HistoryDatabase.h).
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "history/CsvWriter.h"
#include "history/HistoryDatabase.h"

namespace history {

namespace {

// Read back by position in songAt, so the order must stay id, station, locator, title, started,
// ended.
const QLatin1String kColumns("id, station, locator, title, started, ended");

// The full-text query for what the user typed: each word a quoted prefix, all of them
// required. Quoting keeps FTS5's own syntax (AND, NEAR, column names, "*") out of it.
QString fullTextQuery(const QString& text) {
  static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
  QStringList terms;
  for (QString word : text.left(HistoryDatabase::kMaxSearch).split(kSpaces, Qt::SkipEmptyParts)) {
    // Words made only of punctuation are skipped, so input such as "--- !" gives an empty query
    // and search returns no songs.
    if (std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); })) continue;
    // Inner quotes are doubled and the trailing * makes each word a prefix: ab"c becomes "ab""c"*.
    // FTS5 requires every term joined by spaces.
    terms.append(QLatin1Char('"') + word.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\"*"));
  }
  return terms.join(QLatin1Char(' '));
}

// The song on the query's current row, its columns as kColumns names them.
Song songAt(const QSqlQuery& query) {
  Song song;
  song.id = query.value(0).toLongLong();
  song.station = query.value(1).toString();
  song.locator = query.value(2).toString();
  song.title = query.value(3).toString();
  song.started = QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong());
  if (!query.value(5).isNull()) song.ended = QDateTime::fromMSecsSinceEpoch(query.value(5).toLongLong());
  return song;
}

}  // namespace

// The query asks for one row past the limit. Reaching that extra row sets more and the row is not
// kept: with limit 2000 and 2001 rows, the answer holds 2000 songs and more is true.
HistoryDatabase::Answer HistoryDatabase::read(QSqlQuery& query, int limit) {
  Answer answer;
  while (query.next()) {
    if (answer.songs.size() == limit) {
      answer.more = true;
      break;
    }
    answer.songs.append(songAt(query));
  }
  return answer;
}

HistoryDatabase::Answer HistoryDatabase::day(QDate date) {
  Answer answer;
  {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ") + kColumns +
                  QStringLiteral(" FROM songs WHERE started >= ? AND started < ? ORDER BY started DESC, id DESC "
                                 "LIMIT ?"));
    // The bounds are local midnights in epoch milliseconds, so a day with a clock change covers
    // its 23 or 25 hours.
    query.addBindValue(date.startOfDay().toMSecsSinceEpoch());
    query.addBindValue(date.addDays(1).startOfDay().toMSecsSinceEpoch());
    query.addBindValue(kDayLimit + 1);
    // A failed query leaves the answer empty, with more false.
    if (run(query)) answer = read(query, kDayLimit);
  }
  // The inner block has already destroyed the query, so no query on db_ is alive when afterCall
  // runs.
  afterCall();
  return answer;
}

HistoryDatabase::Answer HistoryDatabase::search(const QString& text) {
  Answer answer;
  const QString words = fullTextQuery(text);
  // With no searchable word, no query runs and afterCall is not reached.
  if (words.isEmpty()) return answer;
  {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (fullText_) {
      // The index gives its newest matches first and stops at the limit; ids grow with time.
      query.prepare(QStringLiteral("SELECT ") + kColumns +
                    QStringLiteral(" FROM songs WHERE id IN (SELECT rowid FROM songs_text WHERE songs_text MATCH ? "
                                   "ORDER BY rowid DESC LIMIT ?) ORDER BY id DESC"));
      query.addBindValue(words);
    } else {
      // Without FTS5, the whole trimmed text is one substring, so words in another order do not
      // match. SQLite's built-in lower() folds only ASCII letters.
      query.prepare(QStringLiteral("SELECT ") + kColumns +
                    QStringLiteral(" FROM songs WHERE instr(lower(title), lower(?)) OR instr(lower(station), lower(?)) "
                                   "ORDER BY id DESC LIMIT ?"));
      query.addBindValue(text.trimmed().left(kMaxSearch));
      query.addBindValue(text.trimmed().left(kMaxSearch));
    }
    // This is bound last in both branches because LIMIT is the final placeholder of each
    // statement.
    query.addBindValue(kFindLimit + 1);
    if (run(query)) answer = read(query, kFindLimit);
  }
  afterCall();
  return answer;
}

int HistoryDatabase::exportCsv(const QString& path, const std::atomic<bool>* cancel) {
  int count = -1;
  {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    CsvWriter csv(path);
    if (csv.isOpen() &&
        run(query, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM songs ORDER BY started, id"))) {
      count = 0;
      while (query.next()) {
        // The flag is checked before each row. A cancelled export returns -1, and the file is
        // never committed.
        if (cancel && cancel->load()) {
          count = -1;
          break;
        }
        csv.add(songAt(query));
        ++count;
      }
      // next() also returns false on an error. A failure partway through is noted for afterCall,
      // and the export counts as failed.
      if (query.lastError().isValid()) {
        noteFailure(query.lastError());
        count = -1;
      }
    }
    // Only a complete, uncancelled read reaches commit.
    if (count >= 0 && !csv.commit()) count = -1;
  }
  afterCall();
  return count;
}

}  // namespace history
