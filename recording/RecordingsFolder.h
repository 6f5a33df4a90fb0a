#pragma once
// Where recordings go: the XDG music folder's "Kvelora" folder for the installed
// program, the program folder's "recordings" for the portable one, or the folder the
// user chose. The choice is kept in a small file of its own (kChoiceFile) in the
// program's data folder, apart from the settings files. A stored choice that is not an
// absolute path of one line is ignored. GUI thread; the file is read once, when made,
// and written by choose() (a few bytes, crash-safe).
#include <QString>

namespace recording {

class RecordingsFolder {
 public:
  static const QString kChoiceFile;  // "recordings-folder.txt"

  // dataFolder and programFolder with their trailing separators (platform/Services.h).
  RecordingsFolder(const QString& dataFolder, const QString& programFolder);

  QString path() const { return chosen_.isEmpty() ? defaultPath_ : chosen_; }
  QString defaultPath() const { return defaultPath_; }
  // Keeps `folder` as the user's choice; an empty one goes back to the default. False
  // when the choice could not be kept (it holds for this run all the same).
  bool choose(const QString& folder);

  // The default for this build: installed or portable.
  static QString defaultFor(const QString& programFolder);

 private:
  QString choiceFile_;
  QString defaultPath_;
  QString chosen_;
};

}  // namespace recording
