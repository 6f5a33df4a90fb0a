#pragma once
// The song history as a CSV file that spreadsheets open as they are: UTF-8 with a
// byte order mark, commas, CR LF line ends, a header row, local times. A cell a
// spreadsheet would take for a formula (one starting with = + - @, a tab or a CR) is
// written as text: an apostrophe before it, and the cell quoted. The file appears
// whole or not at all (QSaveFile). Any thread; one writer per file.
#include <QSaveFile>
#include <QString>

#include "history/HistoryTypes.h"

namespace history {

class CsvWriter {
 public:
  explicit CsvWriter(const QString& path);  // writes the mark and the header row
  bool isOpen() const { return open_; }
  void add(const Song& song);
  // Puts the file in place; false when anything could not be written.
  bool commit();

  // One cell as written.
  static QByteArray cell(const QString& text);

 private:
  void flushSome(bool all);

  QSaveFile file_;
  QByteArray pending_;
  bool open_ = false;
};

}  // namespace history
