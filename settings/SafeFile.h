#pragma once
// Whole-file reads and crash-safe whole-file writes for the settings files.
#include <QByteArray>
#include <QString>

#include <optional>

namespace safefile {

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<QByteArray> read(const QString& path);

// Replaces the file's content so that a crash or power cut at any moment leaves
// either the old or the new content: the bytes go to a temporary file in the same
// folder, which is flushed to disk and renamed over the file, and then the folder
// is flushed. Where no temporary file can be made there (a folder the user may not
// write) but the file itself is writable, the file is rewritten in place.
// A symbolic link is followed, so the link stays a link. The file keeps its
// permissions. Returns false when the write is refused; errno then tells why.
bool write(const QString& path, const QByteArray& bytes);

}  // namespace safefile
