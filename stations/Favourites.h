#pragma once
// The user's favourite stations: named addresses in the user's order, kept in an
// extended M3U file beside the settings files and saved after every change through
// the crash-safe file layer. A file that is there but cannot be used (not a regular
// file, too large, unreadable) reads as no favourites and is never written over, so
// what it holds is not lost. Every way in (add, import, the file itself) passes the
// address rules of AddressCheck.h. A Favourites object lives on the GUI thread (its
// file is at most a megabyte); readImport() runs on a worker thread.
#include <QByteArray>
#include <QList>
#include <QString>

#include "stations/AddressCheck.h"

namespace stations {

struct Favourite {
  QString name{};
  QString url{};
  QString logo{};  // may be empty
  // The HTTP user agent and referrer the stream needs, kept as #EXTVLCOPT lines; may be empty.
  QString userAgent{};
  QString referrer{};
  QString stationId{};  // Radio Browser's station UUID, empty for others; kept as radio-browser-uuid
  // How the station writes its song titles, when its user has set it: "utf-8",
  // "windows-1251" or "koi8-u"; empty: guessed. Kept as title-encoding.
  QString titleEncoding{};
  bool operator==(const Favourite&) const = default;
};

// What add() did: added, or why not.
struct AddOutcome {
  enum class Result { added, duplicate, full, refused };
  Result result = Result::added;
  CheckedAddress checked{};  // the address as kept, or why the rules refused it
};

// The entries of a playlist to import, checked against every address rule, the disk
// included: a local file must be there and be a readable regular file.
struct ImportBatch {
  enum class Source { playlist, unreadable, notPlaylist };
  Source source = Source::playlist;  // unreadable: no such file, not a regular file, over a megabyte
  QList<Favourite> accepted;         // in the playlist's order
  QList<AddressFault> refused;       // one for each entry refused, why
};

// What an import did.
struct ImportOutcome {
  int added = 0;
  int duplicates = 0;           // already among the favourites, or twice in the playlist
  int overLimit = 0;            // past Favourites::kMaxCount
  QList<AddressFault> refused;  // refused by the address rules
  int skipped() const { return duplicates + overLimit + int(refused.size()); }
};

// Checks the entries of an M3U playlist; a relative entry names a file in `folder`
// (the playlist's own), and is refused when there is none. Stats each local file.
ImportBatch checkImport(const QByteArray& m3u, const QString& folder);
// Reads a playlist file (through the crash-safe file layer, so a FIFO or device is
// never opened to wait) and checks it. For a worker thread.
ImportBatch readImport(const QString& path);

class Favourites {
 public:
  static constexpr int kMaxCount = 5000;

  explicit Favourites(QString fileName);

  const QString& fileName() const { return fileName_; }
  const QList<Favourite>& list() const { return entries_; }
  bool contains(const QString& url) const;

  // Each change is saved at once. Saving can fail (the file became unusable, the
  // disk is full): the change stays in memory for this run, and saved() is false.
  // An address the rules refuse (AddressCheck.h, without looking at the disk) is
  // not added; nor is one already there, nor any past kMaxCount.
  AddOutcome add(const Favourite& favourite);
  void rename(int row, const QString& name);
  void setTitleEncoding(int row, const QString& encoding);  // one of the names above, or empty
  void remove(int row);
  void move(int from, int to);
  // Adds the entries of a checked playlist not yet among the favourites.
  ImportOutcome import(const ImportBatch& batch);
  // checkImport() and import() at once, on the calling thread; how many were added.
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
