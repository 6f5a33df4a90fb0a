#pragma once
// What the song history holds, and the options kept beside it in the same file.
// Plain values, copied between the GUI thread and the history's own thread.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

namespace history {

// One song as it was heard on one station.
struct Song {
  qint64 id = 0;
  QString station;  // the station's name as it was shown
  QString locator;  // the station's address
  QString title;
  QDateTime started;
  QDateTime ended;  // invalid while it plays, or when the program was ended before it did
};

struct Options {
  static constexpr int kMinKeepDays = 1;
  static constexpr int kMaxKeepDays = 3650;

  bool enabled = true;  // new songs are recorded
  bool notify = false;  // a desktop notification names each new song
  int keepDays = 90;    // songs that started longer ago are pruned

  bool operator==(const Options&) const = default;
};

}  // namespace history

Q_DECLARE_METATYPE(history::Song)
Q_DECLARE_METATYPE(history::Options)
