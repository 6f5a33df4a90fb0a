// The names recordings get from what a station sends: hostile titles never leave the
// recordings folder, never hide a file or make a name too long, and a clash never
// overwrites; left-over temporary files from a killed run get their names back,
// marked as cut short.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "recording/FileNames.h"
#include "support/TestFiles.h"

using recording::Mark;

namespace {
// Builds a QString from the literal's UTF-8 bytes with its given length, so the Cyrillic rows
// below can be written as plain literals.
QString operator""_q(const char* text, size_t size) { return QString::fromUtf8(text, qsizetype(size)); }
}  // namespace

// Exercises the name functions directly on strings and a temporary folder, with no player or
// stream involved.
class RecordingNamesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void namesAreSafe_data() {
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("stem");
    // The same time string is passed to stemFor below, so rows whose title leaves nothing usable
    // (only dots, or empty) expect it in place of the title.
    const QString when = QStringLiteral("2026-12-13 14.30.00");
    QTest::newRow("plain") << "Радіо Рокс"_q
                           << "Скрябін - Старі фотографії"_q << int(Mark::Whole)
                           << "Радіо Рокс - Скрябін - Старі фотографії"_q;
    QTest::newRow("from the middle") << "Радіо"_q
                                     << "Пісня"_q << int(Mark::FromMiddle) << "Радіо - Пісня (з середини)"_q;
    QTest::newRow("separators") << "A/B"_q
                                << "../../etc/passwd"_q << int(Mark::Whole) << "A_B - _.._etc_passwd"_q;
    QTest::newRow("backslashes and colons") << "R"_q
                                            << "C:\\Windows\\x"_q << int(Mark::Whole) << "R - C__Windows_x"_q;
    QTest::newRow("dots only") << "R"_q
                               << "...."_q << int(Mark::Whole) << "R - "_q + when;
    // A station of only dots falls back to "Запис", just as an empty station does further down.
    QTest::newRow("dot dot") << ".."_q
                             << ".."_q << int(Mark::Whole) << "Запис - "_q + when;
    QTest::newRow("hidden") << "R"_q
                            << ".bashrc"_q << int(Mark::Whole) << "R - bashrc"_q;
    // NUL, DEL and U+202E are expected to vanish, while tab and CR LF become a single space; the
    // station's trailing newline goes too.
    QTest::newRow("control characters") << "R\n"_q
                                        << QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\r\nd") + QChar(0x7f) +
                                               QChar(0x202e) + u'e'
                                        << int(Mark::Whole) << "R - ab c de"_q;
    QTest::newRow("refused by other systems") << "R"_q
                                              << "a*b?c\"d<e>f|g"_q << int(Mark::Whole) << "R - a_b_c_d_e_f_g"_q;
    QTest::newRow("empty title") << "R"_q
                                 << ""_q << int(Mark::CutShort) << "R - "_q + when + " (обірвано)"_q;
    QTest::newRow("no station") << ""_q
                                << "Пісня"_q << int(Mark::Whole) << "Запис - Пісня"_q;
    // Trailing dots and spaces are expected to be stripped from the end of the name.
    QTest::newRow("trailing dots and spaces") << "R"_q
                                              << "Пісня. . "_q << int(Mark::Whole) << "R - Пісня"_q;
    QTest::newRow("emoji kept whole") << "R"_q << QStringLiteral("\U0001F3B5 Пісня") << int(Mark::Whole)
                                      << QStringLiteral("R - \U0001F3B5 Пісня");
  }
  void namesAreSafe() {
    QFETCH(QString, station);
    QFETCH(QString, title);
    QFETCH(int, mark);
    QFETCH(QString, stem);
    // The mark travels through the data table as an int and is cast back to Mark here.
    QCOMPARE(recording::stemFor(station, title, Mark(mark), QStringLiteral("2026-12-13 14.30.00")), stem);
  }

  // Long names stay within the bound, cut on whole characters (Cyrillic is two bytes
  // a letter, emoji four), the mark kept; a long station leaves room for the title.
  void longNamesAreBounded_data() {
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("title");
    // 400 Cyrillic letters make 800 UTF-8 bytes, well past the bound.
    QTest::newRow("long title") << "Радіо"_q << QString(400, QChar(0x0416));
    QTest::newRow("long station") << QString(400, u'r') << "Пісня"_q;
    // Each of the 100 emoji is two UTF-16 units and four UTF-8 bytes, so a cut inside a pair would
    // leave invalid UTF-8.
    QTest::newRow("emoji") << "R"_q << QString(100, QChar(0xD83C)).replace(QChar(0xD83C), QStringLiteral("\U0001F3B5"));
  }
  void longNamesAreBounded() {
    QFETCH(QString, station);
    QFETCH(QString, title);
    const QString stem = recording::stemFor(station, title, Mark::FromMiddle, QString());
    QVERIFY(stem.toUtf8().size() <= recording::kMaxStemBytes);
    QVERIFY(stem.endsWith(QStringLiteral(" (з середини)")));
    // Round-tripping through UTF-8 changes the string only if the cut split a character.
    QVERIFY(QString::fromUtf8(stem.toUtf8()) == stem);  // no half character
    QVERIFY(stem.contains(QStringLiteral(" - ")));
    // Room is left for " (999)", ".mp3" and ".part" within a file name's 255 bytes.
    QVERIFY(stem.toUtf8().size() + 6 + 4 + 5 <= 255);
    QTemporaryDir dir;
    // Creating the longest name the program would make shows the filesystem accepts it.
    putFile(recording::uniquePath(dir.path(), stem, QStringLiteral(".mp3")) + recording::partSuffix(), "x");
  }

  // A clash gets the next number; a temporary file of the same name counts as a clash.
  void clashesGetNumbers() {
    QTemporaryDir dir;
    const QString stem = QStringLiteral("R - Пісня");
    const QString ext = QStringLiteral(".mp3");
    QCOMPARE(recording::uniquePath(dir.path(), stem, ext), dir.filePath(stem + ext));
    putFile(dir.filePath(stem + ext), "one");
    // With "R - Пісня.mp3" taken, the first free number is 2; there is no " (1)".
    QCOMPARE(recording::uniquePath(dir.path(), stem, ext), dir.filePath(stem + " (2)"_q + ext));
    putFile(dir.filePath(stem + " (2)"_q + ext + recording::partSuffix()), "being written");
    // Only the ".part" of number 2 exists, yet it still pushes the next name to number 3.
    QCOMPARE(recording::uniquePath(dir.path(), stem, ext), dir.filePath(stem + " (3)"_q + ext));
    // Finding a free name leaves the existing file untouched.
    QCOMPARE(fileBytes(dir.filePath(stem + ext)), QByteArray("one"));
  }

  void leftoversGetTheirNames() {
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("R - A.mp3.part")), "a");
    // This file already holds the name A would recover to, so A must get " (2)" and this content
    // must survive.
    putFile(dir.filePath(QStringLiteral("R - A (обірвано).mp3")), "older");  // a clash
    putFile(dir.filePath(QStringLiteral("R - B (з середини).aac.part")), "b");
    // An empty leftover is expected to be neither named nor kept, as the lists below show.
    putFile(dir.filePath(QStringLiteral("R - C.ogg.part")), "");  // nothing was written
    putFile(dir.filePath(QStringLiteral("R - D.mp3")), "finished");
    QStringList given = recording::recoverLeftovers(dir.path());
    given.sort();
    // The new mark goes after any mark already in the name, as B shows.
    QCOMPARE(given, (QStringList{QStringLiteral("R - A (обірвано) (2).mp3"),
                                 QStringLiteral("R - B (з середини) (обірвано).aac")}));
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    // D had no ".part" and stays as it was; C is gone from the folder.
    QCOMPARE(names, (QStringList{QStringLiteral("R - A (обірвано) (2).mp3"), QStringLiteral("R - A (обірвано).mp3"),
                                 QStringLiteral("R - B (з середини) (обірвано).aac"), QStringLiteral("R - D.mp3")}));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("R - A (обірвано).mp3"))), QByteArray("older"));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("R - A (обірвано) (2).mp3"))), QByteArray("a"));
  }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(RecordingNamesTest)
#include "test_recording_names.moc"
