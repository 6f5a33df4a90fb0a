#pragma once
// Whole-file reads and crash-safe whole-file writes for the settings files. Called
// on the GUI thread: nothing here may block for long, so only regular files of at
// most kMaxBytes are read or replaced, and nothing else is ever opened for writing.
#include <QByteArray>
#include <QString>

namespace safefile {

// The largest settings file read or written, in bytes. The program's own files hold
// a few hundred bytes; a larger one is not a settings file we made, and reading it
// again for every value would freeze the window.
inline constexpr qint64 kMaxBytes = qint64{1} << 20;  // 1 MiB

struct Contents {
  enum class State {
    missing,   // nothing at the path (a symbolic link to nothing included)
    read,      // a regular file, its bytes in `bytes`
    unusable,  // something that is there but cannot be used: not a regular file
               // (a folder, a FIFO, a device), larger than kMaxBytes, or unreadable
  };
  State state = State::missing;
  QByteArray bytes;
};

// What the path holds. Symbolic links are followed. Never blocks on opening: the
// type is checked before and after the file is opened without waiting.
Contents read(const QString& path);

// Replaces the file's content so that a crash or power cut at any moment leaves
// either the old or the new content: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the file, and then the folder
// is flushed. Where no temporary file can be made there (a folder the user may not
// write) but the file itself is writable, the file is rewritten in place.
// A symbolic link is followed, so the link stays a link and its target (created if
// missing) gets the content. The file keeps its permissions. Temporary files that
// an earlier save cut short left in that folder are removed.
// Refused, returning false with errno telling why: a path or link target that
// exists and is not a regular file, more than kMaxBytes, or what the system refuses.
bool write(const QString& path, const QByteArray& bytes);

// The hidden temporary files of saves of `name` are ".<name>.<random>.tmp", the
// random part being 1 to 13 base-36 digits; true when `entry` is one of them.
bool isTemporaryOf(const QString& name, const QString& entry);

}  // namespace safefile
