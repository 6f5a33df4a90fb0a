// The INI layer against real files: reading rules for every value type, hand-edited
// files, writes that keep what they do not touch, the exact bytes written, and
// refused writes.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "platform/Error.h"
#include "settings/IniFile.h"
#include "support/TestFiles.h"

namespace {

// Marker default: a read that returns it counts as "not found", so no row may expect the literal
// text DEFAULT as a stored value.
const QByteArray kDefault = "DEFAULT";

// Windows-1251 names used by the program's own files.
const QByteArray kSkinSection = "\xCD\xE0\xEB\xE0\xF8\xF2\xF3\xE2\xE0\xED\xED\xFF\x20\xF1\xEA\xB3\xED\xF3";
// Kept as raw bytes, together with kSkinSection, so the file is built exactly as stored whatever
// the source file's encoding is.
const QByteArray kSkinKey = "\xD1\xEA\xB3\xED\x3A";

}  // namespace

// Every test uses test.ini in one temporary folder that lives for the whole run; init deletes only
// that file, so tests that make other entries remove them themselves.
class IniFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString path() const { return dir_.filePath(QStringLiteral("test.ini")); }

 private Q_SLOTS:
  void init() { QFile::remove(path()); }

  // Any value that fails to parse gives the default -7. "$64", "0x64" and "0X64" all read 6×16+4 =
  // 100, and a sign may precede the hex prefix, as in "-$10" → -16. The range is judged after the
  // sign: 2147483648 fails while -2147483648 and -0x80000000 both read as the smallest int.
  void integers_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    const int d = -7;  // the default
    QTest::newRow("decimal") << QByteArray("100") << 100;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("dollar hex") << QByteArray("$64") << 100;
    QTest::newRow("0x hex") << QByteArray("0x64") << 100;
    QTest::newRow("0X hex") << QByteArray("0X64") << 100;
    QTest::newRow("hex letters both cases") << QByteArray("0xaBc") << 0xABC;
    QTest::newRow("minus") << QByteArray("-5") << -5;
    QTest::newRow("plus") << QByteArray("+5") << 5;
    QTest::newRow("minus hex") << QByteArray("-$10") << -16;
    // Quotes keep blanks that trimming would otherwise drop; leading blanks are then accepted, but
    // a blank after the sign or at the end is not.
    QTest::newRow("leading blanks (quoted)") << QByteArray("\"  42\"") << 42;
    QTest::newRow("blank after sign") << QByteArray("\"- 4\"") << d;
    QTest::newRow("trailing blank (quoted)") << QByteArray("\"42 \"") << d;
    QTest::newRow("trailing letters") << QByteArray("100abc") << d;
    QTest::newRow("hex past its digits") << QByteArray("0x1g") << d;
    QTest::newRow("exponent") << QByteArray("1e3") << d;
    QTest::newRow("empty") << QByteArray("") << d;
    QTest::newRow("sign only") << QByteArray("-") << d;
    QTest::newRow("dollar only") << QByteArray("$") << d;
    QTest::newRow("0x only") << QByteArray("0x") << d;
    QTest::newRow("two numbers") << QByteArray("1 2") << d;
    QTest::newRow("word") << QByteArray("ten") << d;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("overflow") << QByteArray("2147483648") << d;
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("underflow") << QByteArray("-2147483649") << d;
    QTest::newRow("largest hex") << QByteArray("0x7FFFFFFF") << 2147483647;
    QTest::newRow("hex overflow") << QByteArray("$80000000") << d;
    // Hex is not taken as a 32-bit pattern: $FFFFFFFF does not wrap to -1, it falls back to the
    // default.
    QTest::newRow("hex all ones") << QByteArray("$FFFFFFFF") << d;
    QTest::newRow("smallest hex") << QByteArray("-0x80000000") << int(-2147483647 - 1);
    QTest::newRow("long overflow") << QByteArray("99999999999999999999999") << d;
  }
  void integers() {
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    putFile(path(), "[s]\r\nk=" + stored + "\r\n");
    QCOMPARE(TIniFile(path()).ReadInteger(QStringLiteral("s"), QStringLiteral("k"), -7), expected);
  }

  // A value is on whenever it parses under the integer rules and is not zero; text that does not
  // parse, "true", "yes" and empty among it, gives the default, which is why the two columns
  // differ only in those rows.
  void flags_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("fromOff");  // read with the default off
    QTest::addColumn<bool>("fromOn");   // read with the default on
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("0") << QByteArray("0") << false << false;
    QTest::newRow("2") << QByteArray("2") << true << true;
    QTest::newRow("0x1") << QByteArray("0x1") << true << true;
    QTest::newRow("-1") << QByteArray("-1") << true << true;
    QTest::newRow("$0") << QByteArray("$0") << false << false;
    QTest::newRow("true") << QByteArray("true") << false << true;
    QTest::newRow("yes") << QByteArray("yes") << false << true;
    QTest::newRow("empty") << QByteArray("") << false << true;
  }
  void flags() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, fromOff);
    QFETCH(bool, fromOn);
    putFile(path(), "[s]\r\nk=" + stored + "\r\n");
    // A fresh TIniFile for each read, with each default in turn.
    QCOMPARE(TIniFile(path()).ReadBool(QStringLiteral("s"), QStringLiteral("k"), false), fromOff);
    QCOMPARE(TIniFile(path()).ReadBool(QStringLiteral("s"), QStringLiteral("k"), true), fromOn);
  }

  // Missing file, section or key give the default; the rest of the hand-editing rules.
  void texts_data() {
    QTest::addColumn<QByteArray>("file");  // "<none>": no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("expected");  // Windows-1251; kDefault for the default
    QTest::newRow("no file") << QByteArray("<none>") << "s"
                             << "k" << kDefault;
    QTest::newRow("empty file") << QByteArray("") << "s"
                                << "k" << kDefault;
    QTest::newRow("plain") << QByteArray("[s]\r\nk=v\r\n") << "s"
                           << "k" << QByteArray("v");
    // A key that is present with nothing after '=' yields an empty string, not the default.
    QTest::newRow("empty value is not the default") << QByteArray("[s]\r\nk=\r\n") << "s"
                                                    << "k" << QByteArray("");
    QTest::newRow("missing key") << QByteArray("[s]\r\nother=v\r\n") << "s"
                                 << "k" << kDefault;
    QTest::newRow("missing section") << QByteArray("[t]\r\nk=v\r\n") << "s"
                                     << "k" << kDefault;
    QTest::newRow("key without =") << QByteArray("[s]\r\nk\r\n") << "s"
                                   << "k" << kDefault;
    QTest::newRow("value holds =") << QByteArray("[s]\r\nk=a=b\r\n") << "s"
                                   << "k" << QByteArray("a=b");
    // Blanks and tabs are trimmed around the section name, the key and the value, while the blank
    // inside "v w" stays.
    QTest::newRow("blanks around everything") << QByteArray("  [ s ]  \r\n\t k \t=  v w \t\r\n") << "s"
                                              << "k" << QByteArray("v w");
    // A single matching pair of quotes is removed after trimming, keeping the blanks inside;
    // mismatched or lone quotes stay as written.
    QTest::newRow("double quotes") << QByteArray("[s]\r\nk=\" v \"\r\n") << "s"
                                   << "k" << QByteArray(" v ");
    QTest::newRow("single quotes") << QByteArray("[s]\r\nk='v'\r\n") << "s"
                                   << "k" << QByteArray("v");
    QTest::newRow("quotes that do not match") << QByteArray("[s]\r\nk=\"v'\r\n") << "s"
                                              << "k" << QByteArray("\"v'");
    QTest::newRow("one quote") << QByteArray("[s]\r\nk=\"\r\n") << "s"
                               << "k" << QByteArray("\"");
    QTest::newRow("empty quotes") << QByteArray("[s]\r\nk=\"\"\r\n") << "s"
                                  << "k" << QByteArray("");
    QTest::newRow("comment is no entry") << QByteArray("[s]\r\n;k=v\r\n") << "s"
                                         << "k" << kDefault;
    // A line whose first non-blank character is ';' is a comment even when indented, so the k=w
    // after it is found.
    QTest::newRow("indented comment") << QByteArray("[s]\r\n  ;k=v\r\nk=w\r\n") << "s"
                                      << "k" << QByteArray("w");
    QTest::newRow("latin case") << QByteArray("[SeCt]\r\nKEY=v\r\n") << "sect"
                                << "key" << QByteArray("v");
    // The file's names differ in letter case from the names asked for and still match, so case
    // folding covers the Cyrillic letters as well as the Latin ones.
    QTest::newRow("cyrillic case")
        << QByteArray(
               "[\xED\xE0\xEB\xE0\xF8\xF2\xF3\xE2\xE0\xED\xED\xFF \xF1\xEA\xB3\xED\xF3]\r\n\xF1\xEA\xB2\xED:=x\r\n")
        << QStringLiteral("НАЛАШТУВАННЯ СКІНУ") << QStringLiteral("Скін:") << QByteArray("x");
    QTest::newRow("cyrillic bytes") << QByteArray("[" + kSkinSection + "]\r\n" + kSkinKey + "=\xC4\xE0\r\n")
                                    << QStringLiteral("Налаштування скіну") << QStringLiteral("Скін:")
                                    << QByteArray("\xC4\xE0");
    // Only the first [s] is searched: k in the second one is never reached, so the default comes
    // back.
    QTest::newRow("first of two sections") << QByteArray("[s]\r\na=1\r\n[s]\r\nk=2\r\n") << "s"
                                           << "k" << kDefault;
    QTest::newRow("first of two keys") << QByteArray("[s]\r\nk=1\r\nk=2\r\n") << "s"
                                       << "k" << QByteArray("1");
    // A search stops at the next header, and lines before any header belong to no section.
    QTest::newRow("key of the next section") << QByteArray("[s]\r\n[t]\r\nk=v\r\n") << "s"
                                             << "k" << kDefault;
    QTest::newRow("before any section") << QByteArray("k=v\r\n[s]\r\n") << "s"
                                        << "k" << kDefault;
    QTest::newRow("LF line ends") << QByteArray("[s]\nk=v\n") << "s"
                                  << "k" << QByteArray("v");
    QTest::newRow("CR line ends") << QByteArray("[s]\rk=v\r") << "s"
                                  << "k" << QByteArray("v");
    QTest::newRow("no last line end") << QByteArray("[s]\r\nk=v") << "s"
                                      << "k" << QByteArray("v");
    QTest::newRow("blank lines between") << QByteArray("\r\n[s]\r\n\r\n\r\nk=v\r\n\r\n") << "s"
                                         << "k" << QByteArray("v");
    // A header with no closing ']' still opens section s.
    QTest::newRow("header without ]") << QByteArray("[s\r\nk=v\r\n") << "s"
                                      << "k" << QByteArray("v");
    // A value keeps at most 2047 bytes: 2047 'a' plus 'b' loses the 'b'. The cut counts stored
    // bytes, so 5000 one-byte Cyrillic characters come back as 2047 characters.
    QTest::newRow("2047 bytes stay") << QByteArray("[s]\r\nk=" + QByteArray(2047, 'a') + "\r\n") << "s"
                                     << "k" << QByteArray(2047, 'a');
    QTest::newRow("2048 bytes cut") << QByteArray("[s]\r\nk=" + QByteArray(2047, 'a') + "b\r\n") << "s"
                                    << "k" << QByteArray(2047, 'a');
    QTest::newRow("cyrillic cut by bytes") << QByteArray("[s]\r\nk=" + QByteArray(5000, '\xC6') + "\r\n") << "s"
                                           << "k" << QByteArray(2047, '\xC6');
  }
  void texts() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, expected);
    if (file != "<none>") putFile(path(), file);
    const QString read = TIniFile(path()).ReadString(section, key, QString::fromLatin1(kDefault));
    if (expected == kDefault) {
      QCOMPARE(read, QString::fromLatin1(kDefault));
    } else {
      // Expected values are stored as file bytes, so they are decoded the same way before
      // comparing.
      QCOMPARE(read, cp1251::decode(expected));
    }
  }

  // A folder at the file's path reads like a missing file: defaults, with no error. It is removed
  // afterwards because init's QFile::remove cannot delete a folder.
  void readsDefaultsFromADirectory() {
    QVERIFY(QDir().mkpath(path()));
    QCOMPARE(TIniFile(path()).ReadString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")),
             QStringLiteral("d"));
    QCOMPARE(TIniFile(path()).ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 3), 3);
    QVERIFY(QDir(path()).removeRecursively());
  }

  // Each write is one string write of (section, key, value); the file's bytes after all of them.
  void writes_data() {
    QTest::addColumn<QByteArray>("before");   // "<none>": no file
    QTest::addColumn<QStringList>("writes");  // section, key, value, section, key, value, ...
    QTest::addColumn<QByteArray>("after");

    // Sections appear in the order they are first written, and a later key joins its own section:
    // k3 goes under [b] before [a]. Every written line ends in CRLF, with no blank line between
    // sections, and an empty value is written as "k4=".
    QTest::newRow("from nothing, in write order, no blank lines")
        << QByteArray("<none>")
        << QStringList{QStringLiteral("b"),  QStringLiteral("k1"), QStringLiteral("1"),  QStringLiteral("a"),
                       QStringLiteral("k2"), QStringLiteral("2"),  QStringLiteral("b"),  QStringLiteral("k3"),
                       QStringLiteral("3"),  QStringLiteral("a"),  QStringLiteral("k4"), QStringLiteral("")}
        << QByteArray("[b]\r\nk1=1\r\nk3=3\r\n[a]\r\nk2=2\r\nk4=\r\n");
    QTest::newRow("an empty file is written from nothing")
        << QByteArray("") << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[s]\r\nk=v\r\n");
    // Only the replaced line changes; comments, LF-only line ends, blank lines, "z = 1" with its
    // spaces and a key without '=' elsewhere all stay byte for byte.
    QTest::newRow("value replaced in its line, the rest untouched")
        << QByteArray("; mine\r\n[x]\nz = 1\n\n[s]\r\na=1\r\nk=old\r\nb=2\r\n\r\n[y]\r\nq\r\n")
        << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new")}
        << QByteArray("; mine\r\n[x]\nz = 1\n\n[s]\r\na=1\r\nk=new\r\nb=2\r\n\r\n[y]\r\nq\r\n");
    // The file's spelling of the section and key is kept, but the blanks and quotes around the
    // entry are not.
    QTest::newRow("file's key spelling kept, blanks dropped")
        << QByteArray("[S]\r\n  KeY = \"old\"  \r\n")
        << QStringList{QStringLiteral("s"), QStringLiteral("key"), QStringLiteral("new")}
        << QByteArray("[S]\r\nKeY=new\r\n");
    // A new key goes after the last non-blank line of its section, here after "; note", and before
    // the blank lines that separate it from [t].
    QTest::newRow("new key at its section's end, before blank lines")
        << QByteArray("[s]\r\na=1\r\n; note\r\n\r\n[t]\r\nb=2\r\n")
        << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[s]\r\na=1\r\n; note\r\nk=v\r\n\r\n[t]\r\nb=2\r\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[s]\r\n[t]\r\n") << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[s]\r\nk=v\r\n[t]\r\n");
    // A last line without a line end gets CRLF before anything is added after it, whether a key or
    // a section.
    QTest::newRow("new key in the last section without a line end")
        << QByteArray("[s]\r\na=1") << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[s]\r\na=1\r\nk=v\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("top\r\n[t]\r\nb=2\r\n")
        << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("top\r\n[t]\r\nb=2\r\n[s]\r\nk=v\r\n");
    QTest::newRow("new section after a last line without end")
        << QByteArray("[t]\r\nb=2") << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[t]\r\nb=2\r\n[s]\r\nk=v\r\n");
    // A comment is never taken for the key, so a new entry is added below it.
    QTest::newRow("a comment that looks like the key stays")
        << QByteArray("[s]\r\n;k=old\r\n") << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[s]\r\n;k=old\r\nk=v\r\n");
    QTest::newRow("key without = gets its value")
        << QByteArray("[s]\r\nk\r\n") << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")}
        << QByteArray("[s]\r\nk=v\r\n");
    QTest::newRow("cyrillic names match in any case")
        << QByteArray(
               "[\xED\xE0\xEB\xE0\xF8\xF2\xF3\xE2\xE0\xED\xED\xFF \xF1\xEA\xB3\xED\xF3]\r\n\xF1\xEA\xB2\xED:=x\r\n")
        << QStringList{QStringLiteral("Налаштування скіну"), QStringLiteral("Скін:"), QStringLiteral("y")}
        << QByteArray(
               "[\xED\xE0\xEB\xE0\xF8\xF2\xF3\xE2\xE0\xED\xED\xFF \xF1\xEA\xB3\xED\xF3]\r\n\xF1\xEA\xB2\xED:=y\r\n");
    // Each character Windows-1251 lacks becomes one '?', including the one outside the Basic
    // Multilingual Plane: "k\U0001F600" is written as "k?".
    QTest::newRow("what 1251 lacks becomes ?")
        << QByteArray("<none>")
        << QStringList{QStringLiteral("Ключ中"), QStringLiteral("k\U0001F600"), QStringLiteral("Ї中€")}
        << QByteArray("[\xCA\xEB\xFE\xF7?]\r\nk?=\xAF?\x88\r\n");
    // CR and LF in a value each become one blank, so the value stays on one line and no [t]
    // section is created.
    QTest::newRow("line breaks in a value cannot forge entries")
        << QByteArray("<none>")
        << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\r\n[t]\r\nb=c")}
        << QByteArray("[s]\r\nk=a  [t]  b=c\r\n");
    // High bytes on lines the write does not touch come back byte for byte.
    QTest::newRow("all 1251 bytes survive around a write")
        << QByteArray("[s]\r\nk=1\r\n;\x80\x98\xFF\xA0\r\n")
        << QStringList{QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")}
        << QByteArray("[s]\r\nk=2\r\n;\x80\x98\xFF\xA0\r\n");
  }
  void writes() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, after);
    if (before != "<none>") putFile(path(), before);
    const TIniFile ini(path());
    // Values are taken in threes; the bound i + 2 < size ignores an incomplete triple at the end,
    // and one TIniFile serves every write.
    for (qsizetype i = 0; i + 2 < writes.size(); i += 3) ini.WriteString(writes[i], writes[i + 1], writes[i + 2]);
    QCOMPARE(fileBytes(path()), after);
  }

  // Integers are written in plain decimal, never hex, the smallest int included.
  void integersAndFlagsAreWrittenInTheirForms_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("hundred") << 100 << QByteArray("100");
    QTest::newRow("negative") << -5 << QByteArray("-5");
    QTest::newRow("smallest") << int(-2147483647 - 1) << QByteArray("-2147483648");
  }
  void integersAndFlagsAreWrittenInTheirForms() {
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    const TIniFile ini(path());
    ini.WriteInteger(QStringLiteral("s"), QStringLiteral("i"), value);
    ini.WriteBool(QStringLiteral("s"), QStringLiteral("on"), true);
    ini.WriteBool(QStringLiteral("s"), QStringLiteral("off"), false);
    // Flags are written as 1 and 0, and the keys appear in the order they were written.
    QCOMPARE(fileBytes(path()), "[s]\r\ni=" + text + "\r\non=1\r\noff=0\r\n");
    QCOMPARE(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("i"), 1), value);
  }

  void nonCodePageTextReadsBackWithQuestionMarks() {
    const TIniFile ini(path());
    ini.WriteString(QStringLiteral("Інше"), QStringLiteral("Канал при запуску:"),
                    QStringLiteral("http://x/Київ/東京/€"));
    QCOMPARE(ini.ReadString(QStringLiteral("Інше"), QStringLiteral("Канал при запуску:"), {}),
             QStringLiteral("http://x/Київ/?"
                            "?/€"));
  }

  // A write through a symbolic link changes the target file, leaves the link a link and keeps the
  // target's mode 0640; the folder then holds only the two names.
  void permissionsAndLinksAreKept() {
    putFile(path(), "[s]\r\nk=1\r\n");
    QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0640) == 0);
    const QString link = dir_.filePath(QStringLiteral("link.ini"));
    QFile::remove(link);
    QVERIFY(QFile::link(path(), link));
    TIniFile(link).WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(path()), QByteArray("[s]\r\nk=2\r\n"));
    struct stat status {};
    QVERIFY(::stat(QFile::encodeName(path()).constData(), &status) == 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits that st_mode also carries.
    QCOMPARE(status.st_mode & 07777, 0640u);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
  }

  void refusedWrites_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory in place of the file") << "directory";
    QTest::newRow("missing folder") << "folder";
  }
  // A refused write throws KveloraError with "Unable to write to " and the path as given; QFAIL
  // catches a write that returns normally instead. A folder in the file's place is left as it was,
  // and no file or temporary remains afterwards.
  void refusedWrites() {
    QFETCH(QString, kind);
    QString target = path();
    if (kind == QStringLiteral("directory")) QVERIFY(QDir().mkpath(target));
    // The subfolder "nowhere" is never created, so the file's folder does not exist.
    if (kind == QStringLiteral("folder")) target = dir_.filePath(QStringLiteral("nowhere/test.ini"));
    try {
      TIniFile(target).WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
      QFAIL("the write did not fail");
    } catch (const KveloraError& error) {
      QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + target);
    }
    if (kind == QStringLiteral("directory")) {
      QVERIFY(QFileInfo(target).isDir());
      QVERIFY(QDir(target).removeRecursively());
    }
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);  // nothing left behind
  }
};

// Nothing here shows a widget, so a console application object is enough.
QTEST_GUILESS_MAIN(IniFileTest)
#include "test_ini_file.moc"
