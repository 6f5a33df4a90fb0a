#pragma once
// The song history's SQLite file, through Qt SQL's SQLite driver: the songs, a
// full-text index of their titles and stations, and the history's options.
//
// Every song is committed as it starts and again as it ends (write-ahead log), so a
// kill loses at most the end time of the song that was playing. A file that SQLite
// cannot use (garbage, a FIFO, a folder, another program's database, damage found at
// any time) is set aside and a new one started; where no file can be made at all, the
// history lives in memory until exit. Each time, problem() says so in Ukrainian.
//
// Threading: not thread-safe, and synchronous. It is made, used and destroyed on one
// thread, which is never the GUI thread: HistoryStore runs it on its own thread.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>

#include <atomic>

#include "history/HistoryTypes.h"

class QSqlError;
class QSqlQuery;

namespace history {

class HistoryDatabase : public QObject {
  Q_OBJECT
 public:
  static const QString kFileName;         // "history.sqlite"
  static constexpr int kDayLimit = 2000;  // the most songs one day's answer holds
  static constexpr int kFindLimit = 500;  // the most songs a search answers with
  static constexpr int kMaxSearch = 200;  // characters of a search that are looked at

  // folder: where the file lives, with its trailing separator; empty for memory only.
  // connectionName: unique among the program's database connections.
  HistoryDatabase(const QString& folder, const QString& connectionName);
  ~HistoryDatabase() override;

  // Opens the file, or sets it aside and starts a new one, or falls back to memory.
  void open();
  bool inMemory() const { return inMemory_; }
  QString filePath() const { return path_; }
  Options options() const { return options_; }

  // A song starts: a new row, or with `continuing` the row of the song that ended last,
  // when it is the same song on the same station. Nothing while recording is off.
  void begin(const Song& song, bool continuing);
  // The song playing ends at `at` (never before it started).
  void end(const QDateTime& at);
  void setOptions(const Options& options, const QDateTime& now);
  // Removes every song, and the space they took in the file.
  void clear();
  // Removes the songs that started more than keepDays days before `now`.
  void prune(const QDateTime& now);

  struct Answer {
    QList<Song> songs;  // newest first
    bool more = false;  // there were more than the limit
  };
  // The songs that started on that local day.
  Answer day(QDate date);
  // The songs whose title or station has words starting with every word of `text`,
  // whatever their case ("хіт" finds "ХІТ", "Хіти").
  Answer search(const QString& text);
  // Writes every song to a CSV file (CsvWriter.h), oldest first; the count of songs,
  // or -1 when the file could not be written or `cancel` was set.
  int exportCsv(const QString& path, const std::atomic<bool>* cancel = nullptr);

 Q_SIGNALS:
  void problem(const QString& message);
  void changed();  // rows were added, ended, removed

 private:
  bool openFile();
  void openMemory();
  bool prepare();
  void close();
  // Run a query; a failure is logged, and a damaged file noted for afterCall().
  bool run(QSqlQuery& query);
  bool run(QSqlQuery& query, const QString& statement);
  bool run(const QString& statement);
  void noteFailure(const QSqlError& error);
  void afterCall();
  void writeFailed();
  void setAsideAndRestart();
  void setAsideAndOpen();
  Answer read(QSqlQuery& query, int limit);
  void saveOptions();
  void readOptions();

  QString folder_;
  QString path_;
  QString connectionName_;
  QSqlDatabase db_;
  bool inMemory_ = false;
  bool fullText_ = true;  // SQLite's FTS5 is there
  bool damaged_ = false;  // the last failure was a damaged file
  bool recovering_ = false;
  Options options_;
  qint64 currentId_ = 0;  // the row of the song playing
  qint64 lastId_ = 0;     // the row of the song that ended last
  Song last_;             // its station, locator and title
};

}  // namespace history
