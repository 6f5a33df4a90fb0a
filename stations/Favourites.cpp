#include "stations/Favourites.h"

#include <QUrl>

#include <utility>

#include "settings/SafeFile.h"
#include "stations/EntryHeaders.h"
#include "stations/ExtM3u.h"
#include "stations/Sanitize.h"

namespace stations {

namespace {

const QString kLogoAttribute = QStringLiteral("tvg-logo");

QList<Favourite> playableEntries(const QByteArray& m3u) {
  QList<Favourite> found;
  for (const M3uEntry& entry : parseM3u(m3u, Favourites::kMaxCount).value_or(QList<M3uEntry>())) {
    const QUrl url(entry.url, QUrl::StrictMode);
    if (!url.isValid() || !(isPlayableScheme(url) || url.isLocalFile())) continue;
    const QString address = url.toString(QUrl::FullyEncoded);
    QString name = cleanText(entry.name, kMaxNameChars);
    if (name.isEmpty()) name = address.left(kMaxNameChars);
    QString logo = entry.attributes.value(kLogoAttribute);
    if (!QUrl(logo).scheme().startsWith(QLatin1String("http"))) logo.clear();
    const EntryHeaders headers = headersOf(entry);
    found.append({name, address, logo, headers.userAgent, headers.referrer});
  }
  return found;
}

}  // namespace

Favourites::Favourites(QString fileName) : fileName_(std::move(fileName)) {
  const safefile::Contents contents = safefile::read(fileName_);
  readable_ = contents.state != safefile::Contents::State::unusable;
  if (contents.state != safefile::Contents::State::read) return;
  for (const Favourite& entry : playableEntries(contents.bytes)) {
    if (!contains(entry.url)) entries_.append(entry);
  }
}

bool Favourites::contains(const QString& url) const {
  for (const Favourite& entry : entries_) {
    if (entry.url == url) return true;
  }
  return false;
}

void Favourites::add(const Favourite& favourite) {
  if (contains(favourite.url) || entries_.size() >= kMaxCount) return;
  Favourite entry = favourite;
  entry.name = cleanText(entry.name, kMaxNameChars);
  if (entry.name.isEmpty()) entry.name = entry.url.left(kMaxNameChars);
  entry.userAgent = cleanUserAgent(entry.userAgent);
  entry.referrer = cleanReferrer(entry.referrer);
  entries_.append(entry);
  save();
}

void Favourites::rename(int row, const QString& name) {
  const QString cleaned = cleanText(name, kMaxNameChars);
  if (row < 0 || row >= entries_.size() || cleaned.isEmpty()) return;
  entries_[row].name = cleaned;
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

int Favourites::importPlaylist(const QByteArray& m3u) {
  int added = 0;
  for (const Favourite& entry : playableEntries(m3u)) {
    if (contains(entry.url) || entries_.size() >= kMaxCount) continue;
    entries_.append(entry);
    ++added;
  }
  if (added > 0) save();
  return added;
}

QByteArray Favourites::playlist() const {
  QList<M3uEntry> entries;
  for (const Favourite& favourite : entries_) {
    M3uEntry entry{favourite.name, favourite.url, {}, {}};
    if (!favourite.logo.isEmpty()) entry.attributes.insert(kLogoAttribute, favourite.logo);
    setHeaders(entry, favourite.userAgent, favourite.referrer);
    entries.append(entry);
  }
  return writeM3u(entries);
}

void Favourites::save() { saved_ = readable_ && safefile::write(fileName_, playlist()); }

}  // namespace stations
