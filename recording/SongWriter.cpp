/*
 * Writes one song at a time under a temporary name (the final name plus partSuffix()) and renames
 * it when the song ends. begin() first ends any open song as cut short, then makes the folder,
 * checks free space and opens a new file. write() checks free space every kCheckEveryBytes. Any
 * failure goes through fail(), which ends the song cut short and leaves file_ null, so later
 * writes are ignored until the next begin().
 */
#include "recording/SongWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/Log.h"

namespace recording {

QString noSpaceText(const QString& folder, bool kept) {
  return QStringLiteral("Запис зупинено: на диску з текою «%1» закінчилося місце.")
             .arg(QDir::toNativeSeparators(folder)) +
         (kept ? QStringLiteral(" Що записано, збережено.") : QString());
}

QString unwritableText(const QString& folder, bool kept) {
  return QStringLiteral("Запис зупинено: до теки «%1» не вдається писати.").arg(QDir::toNativeSeparators(folder)) +
         (kept ? QStringLiteral(" Що записано, збережено.") : QString());
}

bool hasFreeSpace(const QString& folder, qint64 needed) {
  QStorageInfo storage(folder);
  storage.refresh();
  // A volume that reports nothing usable (invalid, or a negative count) counts as having room; the
  // writes themselves will show a fault.
  return !storage.isValid() || storage.bytesAvailable() < 0 || storage.bytesAvailable() >= needed;
}

SongWriter::SongWriter(SpaceLimits limits) : limits_(limits) {}

SongWriter::~SongWriter() { finish(true); }

bool SongWriter::enoughSpace(qint64 needed) { return hasFreeSpace(folder_, needed); }

void SongWriter::begin(const QString& folder, const QString& stem, const QString& extension) {
  finish(true);
  folder_ = folder;
  stem_ = stem;
  extension_ = extension;
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
    fail(unwritableText(folder, false));
    return;
  }
  if (!enoughSpace(limits_.toStart)) {
    fail(noSpaceText(folder, false));
    return;
  }
  // NewOnly: a file that appeared meanwhile is never written over; the next number is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    finalPath_ = uniquePath(folder, stem, extension);
    file_ = std::make_unique<QFile>(finalPath_ + partSuffix());
    // NewOnly fails when the name is taken. If the file now exists, another file claimed that
    // name, and uniquePath is asked again; any other failure stops the loop at once.
    if (file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
    const bool clash = file_->exists();
    file_.reset();
    if (!clash) break;
  }
  if (!file_) {
    fail(unwritableText(folder, false));
    return;
  }
  sinceCheck_ = 0;
  qCInfo(recordingLog, "recording into %s", qUtf8Printable(finalPath_));
  Q_EMIT begun(finalPath_);
}

void SongWriter::write(const QByteArray& bytes) {
  if (!file_ || bytes.isEmpty()) return;
  sinceCheck_ += bytes.size();
  // With 100 KiB writes, the third write brings the count to 300 KiB, which is at least 256 KiB,
  // so space is checked and the count starts again from zero.
  if (sinceCheck_ >= kCheckEveryBytes) {
    sinceCheck_ = 0;
    if (!enoughSpace(limits_.toGoOn)) {
      fail(noSpaceText(folder_, file_->size() > 0));
      return;
    }
  }
  const qint64 before = file_->size();
  if (file_->write(bytes) != bytes.size()) {
    // A part of a frame would end the file with noise: back to the last whole write.
    file_->resize(before);
    // A resource error, or less free space than this write plus one byte, counts as a full disk;
    // anything else is reported as an unwritable folder.
    const bool full = file_->error() == QFileDevice::ResourceError || !enoughSpace(bytes.size() + 1);
    const bool kept = file_->size() > 0;
    fail(full ? noSpaceText(folder_, kept) : unwritableText(folder_, kept));
  }
}

void SongWriter::finish(bool cutShort) {
  if (!file_) return;
  file_->close();
  const QString part = file_->fileName();
  file_.reset();
  if (QFileInfo(part).size() == 0) {
    QFile::remove(part);  // nothing was written: no file to keep
    return;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A song cut short always gets a fresh unique name with the cut-short mark. A whole song tries
    // finalPath_ first, then fresh unique names.
    const QString target = cutShort ? uniquePath(folder_, stem_ + markSuffix(Mark::CutShort), extension_)
                                    : (attempt == 0 ? finalPath_ : uniquePath(folder_, stem_, extension_));
    if (QFile::rename(part, target)) {
      Q_EMIT finished(target);
      return;
    }
    // Once the part file is gone, there is nothing left to rename.
    if (!QFileInfo::exists(part)) break;
  }
  qCWarning(recordingLog, "recording %s kept under its temporary name", qUtf8Printable(part));
}

void SongWriter::fail(const QString& message) {
  qCWarning(recordingLog, "%s", qUtf8Printable(message));
  // The file is closed and renamed, with finished() emitted, before failed() goes out.
  finish(true);
  Q_EMIT failed(message);
}

void SongWriter::recover(const QString& folder) {
  const QStringList names = recoverLeftovers(folder);
  if (!names.isEmpty()) Q_EMIT recovered(names);
}

}  // namespace recording
