#pragma once
// The addresses the user played from the address field, newest first, at most 20,
// without duplicates. Kept as a plain M3U list (one address a line) beside the
// settings files, read once when the dialog opens and written after each change
// through the crash-safe file layer. GUI thread; the file is small by construction.
#include <QString>
#include <QStringList>

namespace stations {

class RecentAddresses {
 public:
  static constexpr int kMaxCount = 20;

  explicit RecentAddresses(QString fileName);

  QStringList list() const { return addresses_; }
  // Puts the address first; false when the file could not be written (the list in
  // memory holds it all the same).
  bool remember(const QString& address);

 private:
  QString fileName_;
  QStringList addresses_;
  bool writable_ = true;  // false when the file exists but could not be read: it is left alone
};

}  // namespace stations
