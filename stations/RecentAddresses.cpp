/*
 * Loads the recent-address list from its file once, in the constructor, and rewrites the whole
 * file on each remember(); on reading, a line is skipped when it is empty, a comment, too long or
 * holds a control character.
 */
#include "stations/RecentAddresses.h"

#include <utility>

#include "settings/SafeFile.h"
#include "stations/AddressCheck.h"

namespace stations {

namespace {

bool isStorable(const QString& line) {
  if (line.isEmpty() || line.startsWith(u'#') || line.size() > kMaxAddressBytes) return false;
  for (const QChar c : line) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

}  // namespace

RecentAddresses::RecentAddresses(QString fileName) : fileName_(std::move(fileName)) {
  const safefile::Contents contents = safefile::read(fileName_);
  // Only an unusable file stops later writes; a file in any other state, such as a missing one,
  // may be written by remember().
  writable_ = contents.state != safefile::Contents::State::unusable;
  if (contents.state != safefile::Contents::State::read) return;
  const QStringList lines = QString::fromUtf8(contents.bytes).split(u'\n');
  for (QString line : lines) {
    line = line.trimmed();
    // A repeated address keeps its first position, which is the newest; reading stops at kMaxCount
    // distinct addresses.
    if (isStorable(line) && !addresses_.contains(line)) addresses_.append(line);
    if (addresses_.size() == kMaxCount) break;
  }
}

bool RecentAddresses::remember(const QString& address) {
  // Removing and then prepending moves an address already listed to the front instead of listing
  // it twice.
  addresses_.removeAll(address);
  addresses_.prepend(address);
  while (addresses_.size() > kMaxCount) addresses_.removeLast();
  if (!writable_) return false;
  QByteArray bytes = QByteArrayLiteral("#EXTM3U\n");
  for (const QString& line : std::as_const(addresses_)) bytes += line.toUtf8() + '\n';
  return safefile::write(fileName_, bytes);
}

}  // namespace stations
