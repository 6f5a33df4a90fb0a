#pragma once
// The names recordings get: "<station> - <title><mark><extension>", made safe for the
// file system whatever a station sends. Titles come from the network: a name never
// holds a path separator, a control character or a character that other systems'
// file systems refuse, is never "." or ".." or dots alone, never starts with a dot
// (a hidden file) and stays within a byte bound that leaves room for the marks, the
// clash number and the temporary suffix. A name that clashes with a file already in
// the folder gets a number; nothing is ever overwritten.
//
// A file is written under its final name plus kPartSuffix and renamed when complete,
// so a file with that suffix found at start-up was cut short (the program was killed).
// Pure functions, except uniquePath and recoverLeftovers, which look at the folder:
// any thread (the recorder's writer calls them on its own).
#include <QString>
#include <QStringList>

namespace recording {

inline constexpr int kMaxStemBytes = 180;  // UTF-8 bytes of "<station> - <title><mark>"; file names end at 255

// What a name says of its song besides the title.
enum class Mark {
  Whole,
  FromMiddle,  // already under way when the station was tuned, or longer than the buffer holds
  CutShort,    // ended before the song did: recording stopped, a fault, the program killed
};

QString partSuffix();           // ".part"
QString markSuffix(Mark mark);  // " (з середини)", " (обірвано)", or empty

// Anything turned into one safe file name part: separators and characters other
// systems refuse become "_", control characters and line breaks are dropped, spaces
// run together, leading dots and trailing dots and spaces are dropped. Empty when
// nothing is left.
QString safePart(const QString& text);

// "<station> - <title> (<mark>)" made safe and bounded; an empty or unusable title
// gives "<station> - <when>", and no station "Запис".
QString stemFor(const QString& station, const QString& title, Mark mark, const QString& when);

// A path in `folder` for stem + extension that names no existing file and no
// temporary one: "stem.ext", then "stem (2).ext", "stem (3).ext"...
QString uniquePath(const QString& folder, const QString& stem, const QString& extension);

// Gives every left-over temporary file in `folder` its name, marked as cut short; an
// empty left-over is removed. Returns the names given.
QStringList recoverLeftovers(const QString& folder);

}  // namespace recording
