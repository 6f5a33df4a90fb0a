#pragma once
// Our own private-profile INI access: every call is one read or one write of the
// file by its full path. Nothing is cached, no file is kept open, nothing is locked.
// Sections, keys and values are Windows-1251 bytes on disk, with CR LF line ends.
#include <QString>

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName) : fileName_(fileName) {}
  const QString& FileName() const { return fileName_; }

  // Reading never fails: a missing file, section or key, or a value that does not
  // parse, gives the default. A file that cannot be used (not a regular file, too
  // large, unreadable: see SafeFile.h) reads as missing.
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

  // A refused write throws KveloraError("Unable to write to <full path>"), leaving
  // the file as it was: so does a file that exists but cannot be read, and one that
  // is not a regular file or holds more than the size limit.
  void WriteString(const QString& section, const QString& key, const QString& value) const;
  void WriteInteger(const QString& section, const QString& key, int value) const;
  void WriteBool(const QString& section, const QString& key, bool value) const;

 private:
  QString fileName_;
};
