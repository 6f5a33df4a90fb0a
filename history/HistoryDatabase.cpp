/*
 * Keeps the song history in an SQLite file in the given folder, falling back to an in-memory
 * database when no folder is given or the file can neither be used nor replaced. open tries the
 * file. A file that is damaged or belongs to another program, or whose log or shared-memory path
 * is not a regular file, is set aside under a new name and a fresh one is started with the options
 * in force. begin and end record one song at a time through currentId_ and lastId_. The writing
 * calls finish with afterCall, which sets the file aside if SQLite reported damage during the
 * call; problem carries messages for the user and changed signals row changes.
 */
#include "history/HistoryDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include "history/HistoryFile.h"
#include "platform/Log.h"

namespace history {

// Appended directly to folder_, so a folder given here is expected to end with its separator.
const QString HistoryDatabase::kFileName = QStringLiteral("history.sqlite");

namespace {

// Marks the file as this history's, so that another program's database is not taken for it.
constexpr qint64 kApplicationId = 0x4B564C48;
// Stored as the file's user_version each time prepare runs.
constexpr int kSchemaVersion = 1;
// SQLite's result codes for a file that is damaged or is not a database at all.
const QString kCorrupt = QStringLiteral("11");
const QString kNotADatabase = QStringLiteral("26");

// Each statement uses IF NOT EXISTS, so prepare can run it on a new or an existing file, and clear
// runs it again after dropping songs. started and ended hold milliseconds since the epoch; ended
// stays NULL while a song is open.
const QLatin1String kSchema[] = {
    QLatin1String("CREATE TABLE IF NOT EXISTS songs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER, "
                  "station TEXT NOT NULL, locator TEXT NOT NULL, title TEXT NOT NULL)"),
    QLatin1String("CREATE INDEX IF NOT EXISTS songs_by_start ON songs(started)"),
    QLatin1String("CREATE TABLE IF NOT EXISTS options(name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
};
// The word index. A row never changes its title or station (only its end), so adding
// and removing rows is all the index has to follow. The modifier letter apostrophe (ʼ)
// parts words as the typed apostrophes (' and ’) do, so "п'ять" finds "пʼять".
const QString kFullText[] = {
    QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS songs_text USING fts5(title, station, content='songs', "
                   "content_rowid='id', tokenize='unicode61 remove_diacritics 0 separators ''ʼ''')"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS songs_text_add AFTER INSERT ON songs BEGIN "
                   "INSERT INTO songs_text(rowid, title, station) VALUES (new.id, new.title, new.station); END"),
    QStringLiteral("CREATE TRIGGER IF NOT EXISTS songs_text_remove AFTER DELETE ON songs BEGIN "
                   "INSERT INTO songs_text(songs_text, rowid, title, station) "
                   "VALUES ('delete', old.id, old.title, old.station); END"),
};

// Wraps a path in guillemets for the Ukrainian problem messages.
QString quoted(const QString& path) { return QStringLiteral("«") + path + QStringLiteral("»"); }

}  // namespace

// Only stores the folder and connection name; nothing is opened until open.
HistoryDatabase::HistoryDatabase(const QString& folder, const QString& connectionName)
    : folder_(folder), connectionName_(connectionName) {}

// close also removes the named connection, so the name can be added again later.
HistoryDatabase::~HistoryDatabase() { close(); }

// An empty folder means no file at all: the history lives in memory.
void HistoryDatabase::open() {
  if (folder_.isEmpty()) {
    openMemory();
    return;
  }
  path_ = folder_ + kFileName;
  // SQLite would fail every write on a log or shared-memory file that is not a regular one.
  if (fileKind(path_) == FileKind::other || fileKind(path_ + QStringLiteral("-wal")) == FileKind::other ||
      fileKind(path_ + QStringLiteral("-shm")) == FileKind::other) {
    setAsideAndRestart();
    return;
  }
  if (openFile()) return;
  // A failing openFile on an existing path means the file is unusable. On a missing path it means
  // the folder cannot take a new file, so there is nothing to set aside.
  if (fileKind(path_) == FileKind::missing) {
    Q_EMIT problem(QStringLiteral("Історію неможливо зберегти в теці ") + quoted(folder_) +
                   QStringLiteral(": вона діятиме лише до виходу з програми."));
    openMemory();
    return;
  }
  setAsideAndRestart();
}

void HistoryDatabase::setAsideAndRestart() {
  // Copied first because the reopen runs readOptions on the new file, which sets defaults on a
  // fresh one and would replace the options in force.
  const Options kept = options_;
  setAsideAndOpen();
  // The new file keeps the options in force.
  options_ = kept;
  saveOptions();
}

void HistoryDatabase::setAsideAndOpen() {
  close();
  // An empty name is taken to mean the file could not be moved.
  const QString aside = setAside(path_, QDateTime::currentDateTime());
  if (aside.isEmpty()) {
    qCWarning(historyLog, "cannot set aside %s", qUtf8Printable(path_));
    Q_EMIT problem(
        QStringLiteral("Файл історії ") + quoted(path_) +
        QStringLiteral(
            " неможливо використати, і його неможливо відкласти: історія діятиме лише до виходу з програми."));
    openMemory();
    return;
  }
  qCWarning(historyLog, "set aside %s as %s", qUtf8Printable(path_), qUtf8Printable(aside));
  if (!openFile()) {
    Q_EMIT problem(QStringLiteral("Файл історії ") + quoted(path_) +
                   QStringLiteral(" неможливо використати; його відкладено як ") + quoted(aside) +
                   QStringLiteral(", а новий створити неможливо: історія діятиме лише до виходу з програми."));
    openMemory();
    return;
  }
  Q_EMIT problem(QStringLiteral("Файл історії ") + quoted(path_) +
                 QStringLiteral(" був пошкоджений або не був файлом історії. Його відкладено як ") + quoted(aside) +
                 QStringLiteral(", а історію почато заново."));
}

bool HistoryDatabase::openFile() {
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db_.setDatabaseName(path_);
  // Lets a statement wait up to 2000 ms for a lock held by another connection to the file before
  // it fails.
  db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
  // Set before prepare, which reads it to decide whether to switch the journal to WAL.
  inMemory_ = false;
  if (db_.open() && prepare()) return true;
  qCWarning(historyLog, "cannot use %s: %s", qUtf8Printable(path_), qUtf8Printable(db_.lastError().text()));
  // Dropping the connection lets openMemory, or a later openFile, add it again under the same
  // name.
  close();
  return false;
}

void HistoryDatabase::openMemory() {
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
  db_.setDatabaseName(QStringLiteral(":memory:"));
  inMemory_ = true;
  // Only logged: there is no further fallback past memory.
  if (!db_.open() || !prepare()) qCWarning(historyLog, "no history in memory either");
}

// Checks that the file is a database and ours, and makes what is missing.
bool HistoryDatabase::prepare() {
  // Reset so that only damage found during this prepare counts.
  damaged_ = false;
  {
    QSqlQuery query(db_);
    if (!run(query, QStringLiteral("PRAGMA application_id")) || !query.next()) return false;
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    if (!run(query, QStringLiteral("SELECT count(*) FROM sqlite_schema")) || !query.next()) return false;
    // A database with tables but another id is refused. An empty one, with no schema rows, is
    // accepted and stamped below, and that is how a new file becomes this history's.
    if (query.value(0).toInt() > 0 && id != kApplicationId) {
      qCWarning(historyLog, "%s is another program's database", qUtf8Printable(path_));
      return false;
    }
    query.finish();
    // WAL is only requested; its result does not stop prepare.
    if (!inMemory_) run(query, QStringLiteral("PRAGMA journal_mode=WAL"));
  }
  // Tables, id and version are made in one transaction, so a failure leaves the file as it was.
  if (!db_.transaction()) return false;
  bool made = true;
  for (const QLatin1String statement : kSchema) made = made && run(QString(statement));
  made = made && run(QStringLiteral("PRAGMA application_id=") + QString::number(kApplicationId)) &&
         run(QStringLiteral("PRAGMA user_version=") + QString::number(kSchemaVersion));
  if (!made || !db_.commit()) {
    db_.rollback();
    return false;
  }
  // The full-text parts are made outside that transaction and may fail on their own. Without FTS5
  // the history still works with fullText_ false, unless the failure was damage.
  fullText_ = true;
  for (const QString& statement : kFullText) fullText_ = fullText_ && run(statement);
  if (damaged_) return false;
  if (!fullText_) qCWarning(historyLog, "no FTS5: a search reads every row and folds only ASCII");
  readOptions();
  return !damaged_;
}

void HistoryDatabase::close() {
  if (!db_.isValid()) return;
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
  // Both ids are cleared without ending anything, so an open song's row keeps ended NULL and the
  // next begin inserts a new row.
  currentId_ = 0;
  lastId_ = 0;
}

bool HistoryDatabase::run(QSqlQuery& query, const QString& statement) {
  if (query.exec(statement)) return true;
  noteFailure(query.lastError());
  return false;
}

bool HistoryDatabase::run(const QString& statement) {
  QSqlQuery query(db_);
  return run(query, statement);
}

bool HistoryDatabase::run(QSqlQuery& query) {
  if (query.exec()) return true;
  noteFailure(query.lastError());
  return false;
}

void HistoryDatabase::noteFailure(const QSqlError& error) {
  const QString code = error.nativeErrorCode();
  qCWarning(historyLog, "%s: %s (%s)", qUtf8Printable(path_), qUtf8Printable(error.text()), qUtf8Printable(code));
  // Only these two codes mark damage; any other failure is logged and left to the caller.
  if (code == kCorrupt || code == kNotADatabase) damaged_ = true;
}

// After a public call: a damage found on the way means the file is set aside now,
// with every query of the call already gone.
void HistoryDatabase::afterCall() {
  // In memory there is no file to set aside. recovering_ makes an afterCall reached during the
  // recovery return at once instead of starting a second one.
  if (!damaged_ || inMemory_ || recovering_) return;
  recovering_ = true;
  setAsideAndRestart();
  recovering_ = false;
}

void HistoryDatabase::writeFailed() {
  // After damage, the set-aside message from afterCall stands in for this one.
  if (damaged_) return;
  Q_EMIT problem(QStringLiteral("Не вдалося записати пісню в історію ") + quoted(path_) + QLatin1Char('.'));
}

void HistoryDatabase::begin(const Song& song, bool continuing) {
  if (!options_.enabled) return;
  // A song still open is ended at the new one's start. This also moves its id into lastId_ for the
  // comparison below.
  if (currentId_ != 0) end(song.started);
  const bool same =
      lastId_ != 0 && last_.station == song.station && last_.locator == song.locator && last_.title == song.title;
  {
    QSqlQuery query(db_);
    // Continuing the same song reopens its row instead of adding one. Example: begin(A), end at
    // 10:05, then begin(A, true) leaves one row with A's first start and ended NULL.
    if (continuing && same) {
      query.prepare(QStringLiteral("UPDATE songs SET ended = NULL WHERE id = ?"));
      query.addBindValue(lastId_);
      if (run(query)) currentId_ = lastId_;
    } else {
      query.prepare(QStringLiteral("INSERT INTO songs(started, station, locator, title) VALUES (?, ?, ?, ?)"));
      query.addBindValue(song.started.toMSecsSinceEpoch());
      // A null QString binds as SQL NULL, which the columns refuse: an unknown one is empty text.
      query.addBindValue(song.station.isNull() ? QStringLiteral("") : song.station);
      query.addBindValue(song.locator.isNull() ? QStringLiteral("") : song.locator);
      query.addBindValue(song.title);
      if (run(query)) currentId_ = query.lastInsertId().toLongLong();
    }
    // currentId_ is zero here unless this write succeeded, since end cleared it above.
    if (currentId_ == 0) writeFailed();
  }
  // last_ is kept even when the write failed. lastId_ is cleared so that only a row closed by end
  // can be continued, and only by the next begin.
  last_ = song;
  lastId_ = 0;
  afterCall();
  // changed is emitted only when a row was written.
  if (currentId_ != 0) Q_EMIT changed();
}

void HistoryDatabase::end(const QDateTime& at) {
  if (currentId_ == 0) return;
  {
    QSqlQuery query(db_);
    // max keeps ended from falling before started. Example: an end at 09:59 for a row started at
    // 10:00 is stored as 10:00, in ms.
    query.prepare(QStringLiteral("UPDATE songs SET ended = max(started, ?) WHERE id = ?"));
    query.addBindValue(at.toMSecsSinceEpoch());
    query.addBindValue(currentId_);
    if (!run(query)) writeFailed();
  }
  // The ended row becomes the one a continuing begin may reopen.
  lastId_ = currentId_;
  currentId_ = 0;
  afterCall();
  Q_EMIT changed();
}

void HistoryDatabase::setOptions(const Options& options, const QDateTime& now) {
  Options wanted = options;
  wanted.keepDays = std::clamp(wanted.keepDays, Options::kMinKeepDays, Options::kMaxKeepDays);
  // Turning the history off ends the open song at now; end does nothing when no song is open.
  if (!wanted.enabled) end(now);
  // Compared before options_ is replaced, and only a shorter period prunes, since a longer one
  // cannot bring rows back.
  const bool shorter = wanted.keepDays < options_.keepDays;
  options_ = wanted;
  saveOptions();
  afterCall();
  if (shorter) prune(now);
}

// Stored as text rows in the options table, with bools as 0 or 1; INSERT OR REPLACE keys on name,
// so each name keeps one row.
void HistoryDatabase::saveOptions() {
  const std::pair<QString, int> values[] = {{QStringLiteral("enabled"), int{options_.enabled}},
                                            {QStringLiteral("notify"), int{options_.notify}},
                                            {QStringLiteral("keepDays"), options_.keepDays}};
  QSqlQuery query(db_);
  query.prepare(QStringLiteral("INSERT OR REPLACE INTO options(name, value) VALUES (?, ?)"));
  for (const auto& [name, value] : values) {
    query.bindValue(0, name);
    query.bindValue(1, QString::number(value));
    // Stops at the first failed row, leaving the later options unwritten.
    if (!run(query)) return;
  }
}

void HistoryDatabase::readOptions() {
  QSqlQuery query(db_);
  if (!run(query, QStringLiteral("SELECT name, value FROM options"))) return;
  Options read;
  while (query.next()) {
    const QString name = query.value(0).toString();
    const QString value = query.value(1).toString();
    bool number = false;
    const int n = value.toInt(&number);
    // Rows with a non-numeric value are skipped and unknown names are ignored, so a field keeps
    // its Options default unless a valid row sets it.
    if (!number) continue;
    if (name == QLatin1String("enabled")) read.enabled = n != 0;
    if (name == QLatin1String("notify")) read.notify = n != 0;
    if (name == QLatin1String("keepDays")) read.keepDays = std::clamp(n, Options::kMinKeepDays, Options::kMaxKeepDays);
  }
  // keepDays was clamped above exactly as setOptions clamps it.
  options_ = read;
}

void HistoryDatabase::clear() {
  {
    // Dropping songs also drops its index and triggers, and the statements below make them again.
    // The full-text table is made again only if prepare managed to make it.
    bool cleared = db_.transaction() && run(QStringLiteral("DROP TABLE IF EXISTS songs_text")) &&
                   run(QStringLiteral("DROP TABLE IF EXISTS songs"));
    for (const QLatin1String statement : kSchema) cleared = cleared && run(QString(statement));
    if (fullText_)
      for (const QString& statement : kFullText) cleared = cleared && run(statement);
    // VACUUM comes after the commit because SQLite does not run it inside an open transaction.
    if (!cleared || !db_.commit()) {
      db_.rollback();
      Q_EMIT problem(QStringLiteral("Не вдалося очистити історію ") + quoted(path_) + QLatin1Char('.'));
    } else {
      // The removed songs leave no trace in the file or its log.
      run(QStringLiteral("VACUUM"));
      if (!inMemory_) run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
  }
  // The ids are dropped whether or not the clear worked, so no later end or continuing begin
  // touches an old row.
  currentId_ = 0;
  lastId_ = 0;
  afterCall();
  Q_EMIT changed();
}

void HistoryDatabase::prune(const QDateTime& now) {
  {
    QSqlQuery query(db_);
    // Removes rows started before now minus keepDays, except the open song. Example: keepDays 30
    // at noon on day 31 removes rows started before noon on day 1.
    query.prepare(QStringLiteral("DELETE FROM songs WHERE started < ? AND id != ?"));
    query.addBindValue(now.addDays(-options_.keepDays).toMSecsSinceEpoch());
    query.addBindValue(currentId_);
    // changed is emitted only when at least one row was removed.
    if (run(query) && query.numRowsAffected() > 0) Q_EMIT changed();
  }
  afterCall();
}

}  // namespace history
