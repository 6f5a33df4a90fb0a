/*
 * Remembers the folder the user chose for recordings, in a text file in the data folder. An empty
 * choice means the default path. The constructor keeps a stored path only if isUsable() accepts
 * it, and choose() cleans a new path, checks it and writes it back.
 */
#include "recording/RecordingsFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "settings/SafeFile.h"

namespace recording {

const QString RecordingsFolder::kChoiceFile = QStringLiteral("recordings-folder.txt");

namespace {

// Paths longer than this are refused as unusable.
constexpr qsizetype kMaxPathChars = 4096;

// A usable path is absolute, non-empty and free of control characters.
bool isUsable(const QString& folder) {
  if (folder.isEmpty() || folder.size() > kMaxPathChars || !QDir::isAbsolutePath(folder)) return false;
  for (const QChar c : folder)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

QString RecordingsFolder::defaultFor(const QString& programFolder) {
#ifdef KVELORA_SYSTEM_INSTALL
  Q_UNUSED(programFolder);
  QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (music.isEmpty()) music = QDir::homePath() + QStringLiteral("/Music");
  return music + QStringLiteral("/Kvelora");
#else
  return programFolder + QStringLiteral("recordings");
#endif
}

RecordingsFolder::RecordingsFolder(const QString& dataFolder, const QString& programFolder)
    : choiceFile_(dataFolder + kChoiceFile), defaultPath_(defaultFor(programFolder)) {
  const safefile::Contents contents = safefile::read(choiceFile_);
  // A missing or unreadable file leaves the default path in use.
  if (contents.state != safefile::Contents::State::read) return;
  const QString stored = QString::fromUtf8(contents.bytes).trimmed();
  if (isUsable(stored)) chosen_ = QDir::cleanPath(stored);
}

bool RecordingsFolder::choose(const QString& folder) {
  const QString clean = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
  if (!clean.isEmpty() && !isUsable(clean)) return false;
  // Choosing the default path stores nothing, so the recordings follow the default if it changes.
  // A usable path is written with a trailing newline.
  chosen_ = clean == defaultPath_ ? QString() : clean;
  return safefile::write(choiceFile_, chosen_.toUtf8() + (chosen_.isEmpty() ? "" : "\n"));
}

}  // namespace recording
