/*
 * Keeps the favourites list and its M3U file, and checks playlists for import. An entry from the
 * file, an import or add() becomes a Favourite with each field cleaned: a field that fails its
 * rule is emptied, while an address that fails refuses the entry. The constructor loads the list
 * once, and save() writes it whole after each change; nothing is written when the file was there
 * but unusable.
 */
#include "stations/Favourites.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <utility>

#include "settings/SafeFile.h"
#include "stations/EntryHeaders.h"
#include "stations/ExtM3u.h"
#include "stations/Sanitize.h"

namespace stations {

namespace {

const QString kLogoAttribute = QStringLiteral("tvg-logo");
const QString kStationIdAttribute = QStringLiteral("radio-browser-uuid");
const QString kTitleEncodingAttribute = QStringLiteral("title-encoding");

QString titleEncodingOrNothing(const QString& name) {
  static const QStringList kKnown = {QStringLiteral("utf-8"), QStringLiteral("windows-1251"), QStringLiteral("koi8-u")};
  // The name is stored in lower case, so "UTF-8" is kept as "utf-8"; any other name is emptied,
  // meaning guessed.
  return kKnown.contains(name.toLower()) ? name.toLower() : QString();
}

QString logoOrNothing(const QString& logo) {
  // StrictMode makes a logo with unencoded characters invalid rather than repaired; the logo is
  // kept as written, not re-encoded.
  const QUrl url(logo, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  return web && url.isValid() && !url.host().isEmpty() && logo.size() <= kMaxUrlChars ? logo : QString();
}

QString stationIdOrNothing(const QString& id) {
  // Only hex digits and hyphens, 1 to 64 of them; the UUID layout itself is not checked.
  static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f-]{1,64}$"));
  return uuid.match(id).hasMatch() ? id : QString();
}

// An entry that has no scheme and is no absolute path names a file beside the
// playlist, as M3U has it; with no folder to look in it names nothing.
QString entryAddress(const QString& entry, const QString& folder) {
  const QString text = entry.trimmed();
  // A one-letter scheme, as QUrl reads a drive letter such as "C:", does not count as one; empty
  // text is returned as is and refused by the caller.
  if (text.isEmpty() || looksLikeLocalPath(text) || QUrl(text).scheme().size() > 1) return text;
  if (folder.isEmpty()) return QString();
  // Folder "/home/u/lists" and entry "song.mp3" give "/home/u/lists/song.mp3".
  return QDir(folder).absoluteFilePath(text);
}

// The favourite an entry makes once its address passed the rules.
Favourite favouriteOf(const M3uEntry& entry, const QString& address) {
  QString name = cleanText(entry.name, kMaxNameChars);
  if (name.isEmpty()) name = address.left(kMaxNameChars);
  const EntryHeaders headers = headersOf(entry);
  return {.name = name,
          .url = address,
          .logo = logoOrNothing(entry.attributes.value(kLogoAttribute)),
          .userAgent = headers.userAgent,
          .referrer = headers.referrer,
          .stationId = stationIdOrNothing(entry.attributes.value(kStationIdAttribute)),
          .titleEncoding = titleEncodingOrNothing(entry.attributes.value(kTitleEncodingAttribute))};
}

ImportBatch checkEntries(const QByteArray& m3u, const QString& folder, bool onDisk) {
  ImportBatch batch;
  // The playlist is cut at kMaxCount entries before any checking.
  const std::optional<QList<M3uEntry>> entries = parseM3u(m3u, Favourites::kMaxCount);
  if (!entries) {
    batch.source = ImportBatch::Source::notPlaylist;
    return batch;
  }
  for (const M3uEntry& entry : *entries) {
    const QString address = entryAddress(entry.url, folder);
    // A playlist being imported has its local files statted; the favourites file itself is checked
    // by form only.
    const CheckedAddress checked = address.isEmpty() ? CheckedAddress{.address = {}, .fault = AddressFault::invalid}
                                   : onDisk          ? checkAddress(address)
                                                     : checkAddressForm(address);
    if (checked.ok())
      batch.accepted.append(favouriteOf(entry, checked.address));
    else
      batch.refused.append(checked.fault);
  }
  return batch;
}

}  // namespace

// The disk is looked at here, so a listed local file must exist now.
ImportBatch checkImport(const QByteArray& m3u, const QString& folder) { return checkEntries(m3u, folder, true); }

ImportBatch readImport(const QString& path) {
  const safefile::Contents contents = safefile::read(path);
  // Any state but read, a missing file included, is reported as unreadable.
  if (contents.state != safefile::Contents::State::read) {
    ImportBatch batch;
    batch.source = ImportBatch::Source::unreadable;
    return batch;
  }
  // Relative entries resolve in the playlist's own folder.
  return checkImport(contents.bytes, QFileInfo(path).absolutePath());
}

// The file was written by this program, or edited by hand: its entries pass the same
// rules, except that a local file need not be there now (a disk not mounted, say).
Favourites::Favourites(QString fileName) : fileName_(std::move(fileName)) {
  const safefile::Contents contents = safefile::read(fileName_);
  // Only an unusable file blocks later saves; any other state that is not read starts with an
  // empty list that save() may write.
  readable_ = contents.state != safefile::Contents::State::unusable;
  if (contents.state != safefile::Contents::State::read) return;
  const ImportBatch batch = checkEntries(contents.bytes, QFileInfo(fileName_).absolutePath(), false);
  for (const Favourite& entry : batch.accepted) {
    // A repeated address keeps its first entry.
    if (!contains(entry.url)) entries_.append(entry);
  }
}

bool Favourites::contains(const QString& url) const {
  for (const Favourite& entry : entries_) {
    // Exact string comparison; addresses are compared as checking left them.
    if (entry.url == url) return true;
  }
  return false;
}

AddOutcome Favourites::add(const Favourite& favourite) {
  const CheckedAddress checked = checkAddressForm(favourite.url);
  if (!checked.ok()) return {AddOutcome::Result::refused, checked};
  // Duplicates are found on the checked address, so two spellings that check to the same address
  // count as one.
  if (contains(checked.address)) return {AddOutcome::Result::duplicate, checked};
  if (entries_.size() >= kMaxCount) return {AddOutcome::Result::full, checked};
  Favourite entry = favourite;
  entry.url = checked.address;
  entry.name = cleanText(entry.name, kMaxNameChars);
  // The same cleaning favouriteOf applies to file entries, so an added favourite writes and reads
  // back alike.
  if (entry.name.isEmpty()) entry.name = entry.url.left(kMaxNameChars);
  entry.userAgent = cleanUserAgent(entry.userAgent);
  entry.referrer = cleanReferrer(entry.referrer);
  entry.logo = logoOrNothing(entry.logo);
  entry.stationId = stationIdOrNothing(entry.stationId);
  entry.titleEncoding = titleEncodingOrNothing(entry.titleEncoding);
  entries_.append(entry);
  // The entry stays in memory even when saving fails; saved_ records the failure.
  save();
  return {AddOutcome::Result::added, checked};
}

void Favourites::rename(int row, const QString& name) {
  const QString cleaned = cleanText(name, kMaxNameChars);
  // A name that cleans to nothing leaves the old name.
  if (row < 0 || row >= entries_.size() || cleaned.isEmpty()) return;
  entries_[row].name = cleaned;
  save();
}

void Favourites::setTitleEncoding(int row, const QString& encoding) {
  if (row < 0 || row >= entries_.size()) return;
  // An unknown encoding clears the setting back to guessed.
  entries_[row].titleEncoding = titleEncodingOrNothing(encoding);
  save();
}

void Favourites::remove(int row) {
  if (row < 0 || row >= entries_.size()) return;
  entries_.removeAt(row);
  save();
}

void Favourites::move(int from, int to) {
  if (from < 0 || from >= entries_.size() || to < 0 || to >= entries_.size() || from == to) return;
  entries_.move(from, to);
  save();
}

ImportOutcome Favourites::import(const ImportBatch& batch) {
  ImportOutcome outcome;
  outcome.refused = batch.refused;
  for (const Favourite& entry : batch.accepted) {
    // contains() sees entries added earlier in this loop, so an address twice in the batch is
    // added once and counted once as a duplicate.
    if (contains(entry.url)) {
      ++outcome.duplicates;
    } else if (entries_.size() >= kMaxCount) {
      ++outcome.overLimit;
    } else {
      entries_.append(entry);
      ++outcome.added;
    }
  }
  // With nothing added the file is not rewritten.
  if (outcome.added > 0) save();
  return outcome;
}

// With no folder, every relative entry is refused.
int Favourites::importPlaylist(const QByteArray& m3u) { return import(checkImport(m3u, QString())).added; }

QByteArray Favourites::playlist() const {
  QList<M3uEntry> entries;
  for (const Favourite& favourite : entries_) {
    M3uEntry entry{favourite.name, favourite.url, {}, {}};
    if (!favourite.logo.isEmpty()) entry.attributes.insert(kLogoAttribute, favourite.logo);
    // setHeaders cleans the values again and leaves out empty ones.
    setHeaders(entry, favourite.userAgent, favourite.referrer);
    if (!favourite.stationId.isEmpty()) entry.attributes.insert(kStationIdAttribute, favourite.stationId);
    if (!favourite.titleEncoding.isEmpty()) entry.attributes.insert(kTitleEncodingAttribute, favourite.titleEncoding);
    entries.append(entry);
  }
  return writeM3u(entries);
}

// When the file was unreadable, saved_ is false and nothing is written.
void Favourites::save() { saved_ = readable_ && safefile::write(fileName_, playlist()); }

}  // namespace stations
