#pragma once
// The history's file as the file system holds it, looked at before SQLite opens it:
// SQLite would wait forever opening a FIFO and would take a folder or a device for a
// damaged database, so only a regular file (or nothing) is handed to it. A file that
// cannot be used is set aside under a new name with its journal files, never deleted:
// the user may want it back. Runs on the history's own thread.
#include <QDateTime>
#include <QString>

namespace history {

enum class FileKind {
  missing,  // nothing at the path: SQLite makes a new file
  regular,  // a regular file, or a symbolic link to one
  other,    // a folder, a FIFO, a socket, a device, a link to nothing or a link loop
};

// What is at `path`, found without opening it.
FileKind fileKind(const QString& path);

// Renames `path` and its "-wal" and "-shm" files, those of them that are there, to
// "<path>.broken-<yyyyMMdd-HHmmss>" (with "-2", "-3"… when that name is taken) and the
// same with "-wal"/"-shm" after it. Returns the new name of the file itself, or an empty
// string when one of them could not be renamed (the folder is read-only, say).
QString setAside(const QString& path, const QDateTime& now);

}  // namespace history
