#pragma once
// The user's favourite stations: named addresses in the user's order, kept in an
// extended M3U file beside the settings files and saved after every change through
// the crash-safe file layer. A file that is there but cannot be used (not a regular
// file, too large, unreadable) reads as no favourites and is never written over, so
// what it holds is not lost. GUI thread; the file is at most a megabyte.
#include <QByteArray>
#include <QList>
#include <QString>

namespace stations {

struct Favourite {
  QString name;
  QString url;
  QString logo;  // may be empty
  // The HTTP user agent and referrer the stream needs, kept as #EXTVLCOPT lines; may be empty.
  QString userAgent{};
  QString referrer{};
  bool operator==(const Favourite&) const = default;
};

class Favourites {
 public:
  static constexpr int kMaxCount = 5000;

  explicit Favourites(QString fileName);

  const QString& fileName() const { return fileName_; }
  const QList<Favourite>& list() const { return entries_; }
  bool contains(const QString& url) const;

  // Each change is saved at once. Saving can fail (the file became unusable, the
  // disk is full): the change stays in memory for this run, and saved() is false.
  void add(const Favourite& favourite);  // an address already there is not added again
  void rename(int row, const QString& name);
  void remove(int row);
  void move(int from, int to);
  // Adds the playable entries of an M3U playlist not yet among the favourites; how many.
  int importPlaylist(const QByteArray& m3u);
  QByteArray playlist() const;

  bool saved() const { return saved_; }
  // False when the file was there but could not be read: nothing is saved over it.
  bool readable() const { return readable_; }

 private:
  void save();

  QString fileName_;
  QList<Favourite> entries_;
  bool readable_ = true;
  bool saved_ = true;
};

}  // namespace stations
