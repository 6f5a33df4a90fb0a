#include "history/HistoryFile.h"

#include <QFile>

#include <sys/stat.h>

#include <cstdio>

namespace history {

FileKind fileKind(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat link {};
  if (::lstat(name.constData(), &link) != 0) return FileKind::missing;
  struct stat target {};
  // stat follows the link: a link to nothing or a loop fails here, and then is not
  // something SQLite should be given (it would make the link's target).
  if (::stat(name.constData(), &target) != 0) return FileKind::other;
  return S_ISREG(target.st_mode) ? FileKind::regular : FileKind::other;
}

QString setAside(const QString& path, const QDateTime& now) {
  const QString stem = path + QStringLiteral(".broken-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = stem;
  for (int n = 2; QFile::exists(target) || QFile::exists(target + QStringLiteral("-wal")); ++n)
    target = stem + QLatin1Char('-') + QString::number(n);
  // QFile::rename copies what it cannot rename; a plain rename is what is wanted here:
  // a FIFO or a folder is moved, never read.
  for (const QLatin1String suffix : {QLatin1String(""), QLatin1String("-wal"), QLatin1String("-shm")}) {
    const QByteArray from = QFile::encodeName(path + suffix);
    struct stat info {};
    if (::lstat(from.constData(), &info) == 0 &&
        ::rename(from.constData(), QFile::encodeName(target + suffix).constData()) != 0)
      return QString();
  }
  return target;
}

}  // namespace history
