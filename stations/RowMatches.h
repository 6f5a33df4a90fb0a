#pragma once
// The stations found in the directories for the built-in rows whose own addresses
// failed, kept with the time each match was made, so that choosing such a row again
// plays at once, without asking a directory. They live in one small file in the cache
// folder (stations/DirectoryCache.h), "row-matches.json". The file is read and written
// on worker threads; RowMatches itself answers from memory on the GUI thread.
//
// The file may have been edited or damaged: it is read only up to kMaxBytes, anything
// that is not a match (a bad list, an empty label, an address that is not playable, a
// time that is missing or ahead of the clock) is left out, and a match older than
// kMaxAgeDays is no longer used.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

#include "stations/Station.h"

namespace stations {

// One kept match: the row (its list, its label and its own address) and its station.
struct RowMatch {
  QString list;  // "radio" or "tv"
  QString label;
  QString rowTarget;
  Station station;
  QDateTime madeAt;  // UTC

  friend bool operator==(const RowMatch&, const RowMatch&) = default;
};

inline constexpr qint64 kMaxRowMatchesBytes = 256 * 1024;
inline constexpr int kMaxRowMatches = 300;  // the oldest go first past this
inline constexpr int kMaxRowMatchAgeDays = 30;

QString rowMatchesPath();

// Reading and writing the file: worker threads only. The reader gives what it can use
// of the file (nothing when it is missing, too large or not JSON), newest last,
// at most kMaxRowMatches; now is the clock that ages them.
QList<RowMatch> loadRowMatches(const QString& path, const QDateTime& now);
bool saveRowMatches(const QString& path, const QList<RowMatch>& matches);

}  // namespace stations

class RowMatches : public QObject {
  Q_OBJECT
 public:
  // Starts reading the file at once; changes made before it is read are kept over it.
  explicit RowMatches(const QString& path, QObject* parent = nullptr);

  bool isLoaded() const { return loaded_; }
  // The station kept for the row, unless it is older than kMaxRowMatchAgeDays.
  std::optional<Station> find(const QString& list, const QString& label, const QString& rowTarget) const;
  // Keeps the station for the row, made now, in place of any before; saved in the background.
  void keep(const QString& list, const QString& label, const QString& rowTarget, const Station& station);
  // Drops the row's match (its stream failed); saved in the background.
  void forget(const QString& list, const QString& label, const QString& rowTarget);

 Q_SIGNALS:
  void loaded();
  void saved();  // one background save ended (tests wait for it)

 private:
  static QString keyOf(const QString& list, const QString& label, const QString& rowTarget);
  void save();

  QString path_;
  QList<stations::RowMatch> matches_;
  QSet<QString> changed_;  // rows changed before the file was read
  bool loaded_ = false;
};
