#pragma once
// Writes recorded songs to files, one at a time, on a thread of its own: the GUI
// thread never waits on a file. A song is written under its final name plus
// partSuffix(), unbuffered, so that a kill leaves everything written so far on disk,
// and renamed when it ends; a name that clashes with a file already there gets a
// number (FileNames.h). Free space is checked before a song begins and every
// kCheckEveryBytes while it is written. Too little space, a folder that cannot be
// made or written, or a failed write ends the song where it is: what was written keeps
// a name marked as cut short, failed() says why in words for the user, and nothing
// more is written until the next begin().
//
// Threading: lives on the recorder's writer thread; call it only through queued
// invocations (Recorder does). Its signals are emitted on that thread.
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

#include "recording/FileNames.h"

namespace recording {

struct SpaceLimits {
  qint64 toStart = 16 * 1024 * 1024;  // free bytes a song needs to begin
  qint64 toGoOn = 4 * 1024 * 1024;    // free bytes below which it stops
};

// Whether the file system of `folder` has `needed` bytes free; one that tells nothing
// is taken as it is (the writes will tell). Reads the file system: not the GUI thread.
bool hasFreeSpace(const QString& folder, qint64 needed);
// The user's words for a recording stopped by a full disk or a folder it cannot write;
// kept: whether what was written before the fault is kept.
QString noSpaceText(const QString& folder, bool kept);
QString unwritableText(const QString& folder, bool kept);

class SongWriter : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kCheckEveryBytes = 256 * 1024;

  explicit SongWriter(SpaceLimits limits);
  ~SongWriter() override;  // a song still open ends cut short

  // A new song in `folder`; the one open ends first, as cut short.
  void begin(const QString& folder, const QString& stem, const QString& extension);
  void write(const QByteArray& bytes);
  // The open song ends and takes its name; cutShort adds the mark.
  void finish(bool cutShort);
  // Left-over temporary files in `folder` get their names (at start-up).
  void recover(const QString& folder);

 Q_SIGNALS:
  void begun(const QString& path);  // the name the song will have
  void finished(const QString& path);
  void failed(const QString& message);
  void recovered(const QStringList& names);

 private:
  void fail(const QString& message);
  bool enoughSpace(qint64 needed);

  SpaceLimits limits_;
  std::unique_ptr<QFile> file_;
  QString folder_;
  QString stem_;
  QString extension_;
  QString finalPath_;
  qint64 sinceCheck_ = 0;
};

}  // namespace recording
