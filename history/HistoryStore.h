#pragma once
// The song history for the GUI: every write and query goes to a HistoryDatabase on
// the history's own thread, and every answer comes back by signal, so the GUI never
// waits for the file. The file is history.sqlite in the data folder (services().dataFolder).
// Songs that started longer ago than the kept days are pruned at start and every six hours.
//
// Threading: the object lives on the GUI thread and is used only there. Its destructor
// lets the writes already asked for finish (an export under way is cancelled), then
// ends the thread.
#include <QDate>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

#include "history/HistoryTypes.h"

namespace history {

class HistoryDatabase;

class HistoryStore : public QObject {
  Q_OBJECT
 public:
  // folder: the data folder, with its trailing separator; empty keeps the history in memory.
  explicit HistoryStore(const QString& folder, QObject* parent = nullptr);
  ~HistoryStore() override;

  // A song starts; with `continuing`, the row of the same song that ended last goes on.
  void begin(const Song& song, bool continuing);
  // The song playing ends.
  void end(const QDateTime& at);

  // The options as last read or set; the defaults until the file has been read (optionsChanged).
  const Options& options() const { return options_; }
  void setOptions(const Options& options);

  // Queries: each returns its request number; the answer comes by answered(). Only the
  // answer to the newest request is given: an older one still waiting is dropped.
  int day(QDate date);
  int search(const QString& text);
  // Exports every song to `path`; exported() tells how it went.
  void exportCsv(const QString& path);
  void clear();

  // The last problem told by problem(), for a page that opens later; empty when none.
  QString problemText() const { return problemText_; }

 Q_SIGNALS:
  void optionsChanged(const history::Options& options);
  void answered(int request, const QList<history::Song>& songs, bool more);
  void exported(const QString& path, int count);  // count -1: the file could not be written
  void changed();                                 // songs were added, ended or removed
  void problem(const QString& message);           // in Ukrainian, for the user

 private:
  QThread thread_;
  HistoryDatabase* database_;  // lives on thread_
  Options options_;
  bool optionsSet_ = false;  // setOptions was called: the file's options no longer count here
  QString problemText_;
  int lastRequest_ = 0;
  std::shared_ptr<std::atomic<int>> newestRequest_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace history
