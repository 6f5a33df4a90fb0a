#pragma once
// The text of an INI file as a list of lines, each kept exactly as it was read so
// that whatever the program does not touch is written back unchanged. The text is
// the file's bytes decoded one character per byte (Windows-1251), so encoding it
// again gives the same bytes.
//
// Reading rules for hand-edited files:
//  - section and key names match regardless of letter case, Cyrillic included;
//  - blanks around section names, keys and values are ignored;
//  - a value in matching double or single quotes is read without them;
//  - a line whose first non-blank character is ";" is a comment;
//  - the first section of a name counts, and in it the first entry of a key.
#include <QList>
#include <QString>

#include <optional>

class IniText {
 public:
  explicit IniText(const QString& text = {});

  // The stored value of the key, or nothing when the section or the key is missing
  // or the key's line has no "=". An entry with nothing after "=" gives "".
  std::optional<QString> value(const QString& section, const QString& key) const;

  // Replaces the key's value in its line, or adds the entry at the end of its
  // section, or adds the section with the entry at the end of the text.
  void setValue(const QString& section, const QString& key, const QString& value);

  QString text() const;

 private:
  struct Line {
    QString content;
    QString end;  // "\r\n", "\n", "\r", or "" for a last line without one
  };
  struct Location {
    qsizetype header = -1;      // the section's header line, -1 when missing
    qsizetype entry = -1;       // the key's line, -1 when missing
    qsizetype lastFilled = -1;  // the section's last line that is not blank
  };
  Location locate(const QString& section, const QString& key) const;
  void insertLine(qsizetype at, const QString& content);

  QList<Line> lines_;
};
