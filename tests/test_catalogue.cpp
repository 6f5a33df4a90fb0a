// The built-in catalogue checked as data: every row's label and locator form, the
// servers and the locators that rows share.
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <map>

#include "catalogue/Catalogue.h"

namespace {

// How a locator asks for its stream, read from its path and query.
enum class Kind { Direct, Bitrate, Asx, M3u, Generator };

// Sorts a locator into one of the five kinds, and the order of the tests decides ties. Generator
// is checked first, so "/player/tv_asx.php?h=…" counts as Generator, not Asx. An ".m3u" with a
// query also counts as Generator: radio 42 "/playlist/radio.m3u?station=…" is Generator, while
// radio 5 "/radio/MFM/mfm_128.m3u" has no query and falls through to M3u.
Kind kindOf(const QUrl& url) {
  const QString path = url.path();
  if (path.startsWith(QStringLiteral("/asxgen/")) || path.endsWith(QStringLiteral(".php")) ||
      (path.endsWith(QStringLiteral(".m3u")) && url.hasQuery()))
    return Kind::Generator;
  // Reached only when no generator test matched, so a plain ".asx" file such as "/lists/ntn.asx"
  // lands here.
  if (path.endsWith(QStringLiteral(".asx"))) return Kind::Asx;
  if (path.endsWith(QStringLiteral(".m3u"))) return Kind::M3u;
  // Only the start of the query counts: "/gamma?WMContentBitrate=300000" is Bitrate, while
  // "/extralow.mp3?i" has the query "i" and stays Direct.
  if (url.query().startsWith(QStringLiteral("WMContentBitrate="))) return Kind::Bitrate;
  return Kind::Direct;
}

// A port is written, its value ours to choose.
constexpr int kAnyPort = -2;

// Any name other than the first four falls through to the reserve list, so a misspelt list name in
// a data row quietly tests reserve rows instead of failing.
const ChannelList& listNamed(const QString& name) {
  const Catalogue& c = builtInCatalogue();
  if (name == QLatin1String("tv")) return c.tv;
  if (name == QLatin1String("radio")) return c.radio;
  if (name == QLatin1String("cameras")) return c.cameras;
  if (name == QLatin1String("elite")) return c.elite;
  return c.reserve;
}

// Parses the row's target in strict mode, so characters QUrl would otherwise fix up leave the
// result invalid; rows() then catches that with isValid().
QUrl locator(const QString& list, int row) {
  return QUrl(listNamed(list).at(std::size_t(row)).target, QUrl::StrictMode);
}

QString pathAndQuery(const QUrl& url) {
  return url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
}

// Each letter as 'L' (Latin) or 'C' (Cyrillic); other characters stay as they are.
QString scripts(const QString& text) {
  // Builds a letter-by-letter picture of the label, the same length as the label, so spaces,
  // digits and punctuation keep their places.
  QString out;
  for (const QChar c : text) {
    // Only ASCII letters count as Latin; a letter above 0x7F that is not Cyrillic is copied
    // unchanged. So "4. HTH" becomes "4. LLL", and a Cyrillic lookalike of the same text would
    // become "4. CCC".
    if (c.isLetter() && c.unicode() < 0x80)
      out += u'L';
    else if (c.isLetter() && c.script() == QChar::Script_Cyrillic)
      out += u'C';
    else
      out += c;
  }
  return out;
}

// A (list, row) pair as "tv 6".
using Place = QPair<QString, int>;
using Places = QList<Place>;
// Pairs one list name with each given row number, in the order given, so groups from several lists
// can be joined with "+".
Places places(const char* list, std::initializer_list<int> rows) {
  Places out;
  for (int r : rows) out.append({QLatin1String(list), r});
  return out;
}

}  // namespace

// Registers Kind with the meta-type system so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(Kind)

class CatalogueTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Row counts exclude the blank row 0, which counts() adds back when it compares sizes.
  void counts_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rows");
    QTest::newRow("tv") << "tv" << 27;
    QTest::newRow("radio") << "radio" << 69;
    QTest::newRow("cameras") << "cameras" << 11;
    QTest::newRow("elite") << "elite" << 18;
    QTest::newRow("reserve") << "reserve" << 19;
  }
  // N rows after a blank row 0 that has neither label nor target.
  void counts() {
    QFETCH(QString, list);
    QFETCH(int, rows);
    const ChannelList& l = listNamed(list);
    // A list with 27 stream rows must hold 28 entries; one row added or dropped anywhere fails
    // here first.
    QCOMPARE(int(l.size()), rows + 1);
    QVERIFY(l[0].label.isEmpty());
    QVERIFY(l[0].target.isEmpty());
  }

  void rows_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("scheme");
    // kAnyPort (-2) asks only for some positive written port; -1 asks that no port be written at
    // all.
    QTest::addColumn<int>("port");  // -1: none written
    QTest::addColumn<Kind>("kind");
    // Exact path and query; "<root>": nothing beyond the server; "<stream>": a stream
    // path of our own without a query; "re:": a pattern.
    QTest::addColumn<QString>("path");
    // Each data row is named "list row", such as "tv 6". The label comes in as a UTF-16 literal so
    // its Cyrillic survives, while the other text is plain Latin-1.
    const auto row = [](const char* list, int r, const char16_t* label, const char* scheme, int port, Kind kind,
                        const char* path) {
      QTest::addRow("%s %d", list, r) << QString::fromLatin1(list) << r << QString::fromUtf16(label)
                                      << QString::fromLatin1(scheme) << port << kind << QString::fromLatin1(path);
    };
    // The generator query is matched as a pattern: exactly 32 hex digits after h=, 10 decimal
    // digits after t=, and c=1tv at the end, so any value of the same shape passes.
    row("tv", 1, u"1. Перший Національний", "http", -1, Kind::Generator,
        "re:^/player/tv_asx\\.php\\?h=[0-9a-fA-F]{32}&t=[0-9]{10}&c=1tv$");
    row("tv", 2, u"2. Культура ТВ", "http", -1, Kind::Asx, "/Kultura-EU.asx");
    row("tv", 3, u"3. O-TV Music", "http", -1, Kind::Generator, "/asxgen/wmtencoder/otv");
    row("tv", 4, u"4. HTH", "http", -1, Kind::Asx, "/lists/ntn.asx");
    // This label mixes scripts on purpose; mixedScripts() checks it as "5. LLCC", and
    // noOtherMixedWords() skips it.
    row("tv", 5, u"5. Ciті", "http", 80, Kind::Direct, "<root>");
    row("tv", 6, u"6. Гамма ТВ", "mms", -1, Kind::Bitrate, "/gamma?WMContentBitrate=300000");
    row("tv", 7, u"7. Перший діловий", "http", -1, Kind::Generator, "/asxgen/wmtencoder/tv1.wmv");
    row("tv", 8, u"8. 1+1", "http", -1, Kind::Bitrate, "/New_1PLUS1?WMContentBitrate=300000");
    row("tv", 9, u"9. Рада ТВ", "http", -1, Kind::Asx, "/lists/rada.asx");
    row("tv", 10, u"10.Тоніс", "http", -1, Kind::Bitrate, "/New_TONIS?WMContentBitrate=300000");
    row("tv", 11, u"11. Український бізнес канал", "mms", -1, Kind::Bitrate, "/UBC?WMContentBitrate=300000");
    row("tv", 12, u"12. Утр", "http", -1, Kind::Asx, "/UTR-UA.asx");
    row("tv", 13, u"13. Новини 24", "http", -1, Kind::Asx, "/lists/24.asx");
    row("tv", 14, u"14. CNL Україна", "mms", -1, Kind::Direct, "/cnl-ukr");
    row("tv", 15, u"15. Перший автомобільний", "mms", 8080, Kind::Direct, "<root>");
    row("tv", 16, u"16. Новий канал", "http", -1, Kind::Bitrate, "/New_novy?WMContentBitrate=300000");
    row("tv", 17, u"17. СТБ", "http", -1, Kind::Bitrate, "/New_STB?WMContentBitrate=300000");
    row("tv", 18, u"18. UBR", "mms", 554, Kind::Direct, "/ubr/");
    row("tv", 19, u"19. 5 канал", "http", -1, Kind::Asx, "/lists/5tv.asx");
    row("tv", 20, u"20. ICTV", "http", -1, Kind::Bitrate, "/New_ICTV?WMContentBitrate=300000");
    row("tv", 21, u"21. Impact TV", "mms", -1, Kind::Direct, "/impact300");
    row("tv", 22, u"22. Гласс ТВ", "http", -1, Kind::Asx, "/glas.asx");
    row("tv", 23, u"23. STAR TV", "mms", -1, Kind::Direct, "/startv");
    row("tv", 24, u"24. КГТРК", "http", -1, Kind::Direct, "/New_TONIS");
    row("tv", 25, u"25. Інтер", "http", -1, Kind::Direct, "/New_INTER");
    row("tv", 26, u"26. Вінниця ТВ", "mms", -1, Kind::Bitrate, "/VINNITSA?WMContentBitrate=300000");
    row("tv", 27, u"27. Академія ТВ", "mms", -1, Kind::Bitrate, "/akademy?WMContentBitrate=300000");
    row("radio", 1, u"1. Фест Радіо: Рок", "http", 8005, Kind::Direct, "<stream>");
    row("radio", 2, u"2. Europa +", "http", 8000, Kind::Direct, "<stream>");
    // kAnyPort here: the test wants a written port without fixing its number.
    row("radio", 3, u"3. Europa FM", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 4, u"4. Фест Радіо: Забава", "http", 8005, Kind::Direct, "<stream>");
    row("radio", 5, u"5. M-FM", "http", -1, Kind::M3u, "/radio/MFM/mfm_128.m3u");
    row("radio", 6, u"6. Радіо \"Мікс\"", "http", -1, Kind::M3u, "/listen_high.m3u");
    row("radio", 7, u"7. Радіо \"Туса\"", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 8, u"8. Бест ФМ", "http", 8080, Kind::Direct, "<stream>");
    row("radio", 9, u"9. Великий Луг", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 10, u"10. Рок Радіо", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 11, u"11. Kiss FM", "http", 8000, Kind::Direct, "/kissfm.mp3");
    row("radio", 12, u"12. Наше Радіо", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 13, u"13. Ретро ФМ", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 14, u"14. Радіо Алла", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 15, u"15. Русское Радио (Київ)", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 16, u"16. Хіт ФМ", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 17, u"17. Шарманка", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 18, u"18. Ель Радіо", "http", 80, Kind::Direct, "/wmtencoder/lr.wma");
    row("radio", 19, u"19. Радіо Рокс", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 20, u"20. Радіо Київ", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 21, u"21. Шансон", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 22, u"22. Джем ФМ", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 23, u"23. Ера ФМ", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 24, u"24. Шамрок ФМ", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 25, u"25. ДіДжей ФМ", "http", 8000, Kind::M3u, "/djfm128.m3u");
    row("radio", 26, u"26. Просто Радіо", "http", 8000, Kind::Direct, "/prosto.mp3");
    row("radio", 27, u"27. Радіо \"Динамо\"", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 28, u"28. Авторадіо", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 29, u"29. Зірочка", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 30, u"30. NRJ FM", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 31, u"31. Бізнес радіо", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 32, u"32. Емануїл", "mms", -1, Kind::Direct, "/svitle");
    row("radio", 33, u"33. Радіо Плюс", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 34, u"34. Релакс ФМ", "http", 7200, Kind::Direct, "<stream>");
    row("radio", 35, u"35. Ностальгія ФМ", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 36, u"36. Континент", "http", 8000, Kind::Direct, "/kontinent128");
    row("radio", 37, u"37. Net Music Nettworks", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 38, u"38. Народне Радіо", "http", 8001, Kind::M3u, "/NRK64.m3u");
    row("radio", 39, u"39. Українське радіо 1 канал", "http", -1, Kind::Direct, "/NRCU1");
    row("radio", 40, u"40. Українське радіо 2 канал", "http", -1, Kind::Bitrate, "/NRCU2?WMContentBitrate=20000");
    row("radio", 41, u"41. Українське радіо 3 канал", "http", -1, Kind::Bitrate, "/NRCU3?WMContentBitrate=20000");
    row("radio", 42, u"42. Молоде Радіо", "http", -1, Kind::Generator,
        "/playlist/radio.m3u?station=radiomolode&stream=128");
    row("radio", 43, u"43. Radio One", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 44, u"44. RMX Radio", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 45, u"45. Відкрите радіо", "http", 9004, Kind::Direct, "<root>");
    row("radio", 46, u"46. Сід ФМ", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 47, u"47. Львівська хвиля", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 48, u"48. Lid FM ", "http", 7000, Kind::Direct, "<stream>");
    // Direct, not Bitrate, because its query "i" does not start with the bit-rate key.
    row("radio", 49, u"49. Радіо Online.example", "http", -1, Kind::Direct, "/extralow.mp3?i");
    row("radio", 50, u"50. Live Radio", "http", 9000, Kind::Direct, "<stream>");
    row("radio", 51, u"51. Скриня. Рок", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 52, u"52. Скриня. Поп", "http", 8000, Kind::Direct, "<stream>");
    // Same locator as radio 40; sharedLocators() expects exactly this pair among its three.
    row("radio", 53, u"53. Промiнь", "http", -1, Kind::Bitrate, "/NRCU2?WMContentBitrate=20000");
    row("radio", 54, u"54. Радіо БлекНік", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 55, u"55. eSViDi Radio", "http", -1, Kind::M3u, "/radio/esvidi/listen.m3u");
    row("radio", 56, u"56. Ух Радіо", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 57, u"57. Радіо Культура", "http", -1, Kind::Direct, "/NRCU3");
    row("radio", 58, u"58. Туса ФМ", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 59, u"59. Сід ФМ - Сім'я і дім", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 60, u"60. Радіо ТРЕК (Рівне)", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 61, u"61. Радіо Промінь", "http", -1, Kind::Direct, "/NRCU2");
    row("radio", 62, u"62. \"Це Радіо Денс\"", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 63, u"63. Відкрите радіо", "http", 9000, Kind::Direct, "<root>");
    row("radio", 64, u"64. Радіо-К", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 65, u"65. RadioBengel", "http", kAnyPort, Kind::Direct, "<root>");
    row("radio", 66, u"66. Шара Радіо", "http", 8000, Kind::Direct, "<stream>");
    row("radio", 67, u"67. L'Radio", "mms", 80, Kind::Direct, "/wmtencoder/lr.wma");
    row("radio", 68, u"68. Радіо Мелодія", "http", -1, Kind::M3u, "/radio/Melodia/Melodia_128.m3u");
    // Its target is radio 36's target with ".m3u" added, which relatedRows() checks on the raw
    // strings.
    row("radio", 69, u"69. Радіо \"Ренесанс\"", "http", 8000, Kind::M3u, "/kontinent128.m3u");
    row("cameras", 1, u"1. Новомосковськ: центр міста", "http", -1, Kind::Direct, "/CPM7Cam");
    row("cameras", 2, u"2. Iвано-Франкiвськ: Вiчовий майдан", "http", 80, Kind::Direct, "<root>");
    row("cameras", 3, u"3. Севастополь: центр міста", "http", -1, Kind::Direct, "/cam.asf");
    row("cameras", 4, u"4. Хаpкiв: краєвид", "mms", -1, Kind::Direct, "/CPM1Cam");
    row("cameras", 5, u"5. Чеpнiгiв: Червона площа", "http", 80, Kind::Direct, "/chr03.asf");
    row("cameras", 6, u"6. Чеpнiгiв: Проспекти Миру і Перемоги", "http", 80, Kind::Direct, "/chr01.asf");
    row("cameras", 7, u"7. Одеса: Думська площа", "http", 6001, Kind::Direct, "<root>");
    row("cameras", 8, u"8. Одеса: Приморский бульвар", "http", 6002, Kind::Direct, "<root>");
    row("cameras", 9, u"9. Одеса: Італійський бульвар", "http", 4229, Kind::Direct, "<root>");
    row("cameras", 10, u"10. Одеса: Куливе поле", "http", 4228, Kind::Direct, "<root>");
    row("cameras", 11, u"11. Одеса: Морський вокзал", "http", 6003, Kind::Direct, "<root>");
  }
  // Checks one catalogue row against its data row: label, locator form, host, port, kind and path.
  void rows() {
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(QString, scheme);
    QFETCH(int, port);
    QFETCH(Kind, kind);
    QFETCH(QString, path);
    // Both sides are compared as UTF-8 bytes, so any code point that differs, such as a Latin
    // lookalike letter, fails.
    QCOMPARE(listNamed(list).at(std::size_t(row)).label.toUtf8(), label.toUtf8());
    const QUrl url = locator(list, row);
    QVERIFY2(url.isValid(), qPrintable(url.errorString()));
    // The stored target must already be in QUrl's fully encoded form: a target that parsing would
    // re-encode or normalise no longer equals its own round trip.
    QCOMPARE(url.toString(QUrl::FullyEncoded), listNamed(list).at(std::size_t(row)).target);
    QCOMPARE(url.scheme(), scheme);
    // Every stream host must end in ".example"; the host is printed when it does not.
    QVERIFY2(url.host().endsWith(QStringLiteral(".example")), qPrintable(url.host()));
    // For kAnyPort any positive port passes; otherwise the port must match exactly, -1 included.
    if (port == kAnyPort)
      QVERIFY(url.port() > 0);
    else
      QCOMPARE(url.port(), port);
    QCOMPARE(kindOf(url), kind);
    const QString actual = pathAndQuery(url);
    // "<root>" allows both an empty path and "/", since pathAndQuery gives "" for a bare host and
    // "/" for a trailing slash.
    if (path == QLatin1String("<root>")) {
      QVERIFY2(actual.isEmpty() || actual == QLatin1String("/"), qPrintable(actual));
    } else if (path == QLatin1String("<stream>")) {
      QVERIFY2(actual.size() > 1 && !url.hasQuery(), qPrintable(actual));
    } else if (path.startsWith(QLatin1String("re:"))) {
      QVERIFY2(QRegularExpression(path.mid(3)).match(actual).hasMatch(), qPrintable(actual));
    } else {
      QCOMPARE(actual, path);
    }
  }

  // Expected letter pictures for the labels where script matters. "elite 6" is "C1": the К is
  // Cyrillic. "tv 4" is all Latin, while "reserve 9" is all Cyrillic.
  void mixedScripts_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("letters");
    QTest::newRow("tv 4") << "tv" << 4 << "4. LLL";
    QTest::newRow("tv 5") << "tv" << 5 << "5. LLCC";
    QTest::newRow("radio 53") << "radio" << 53 << "53. CCCCLCC";
    QTest::newRow("radio 61") << "radio" << 61 << "61. CCCCC CCCCCCC";
    QTest::newRow("cameras 2") << "cameras" << 2 << "2. LCCCC-CCCCCLCCCC: CLCCCCC CCCCCC";
    QTest::newRow("cameras 4") << "cameras" << 4 << "4. CCLCLC: CCCCCCC";
    QTest::newRow("cameras 5") << "cameras" << 5 << "5. CCLCLCLC: CCCCCCC CCCCC";
    QTest::newRow("cameras 6") << "cameras" << 6 << "6. CCLCLCLC: CCCCCCCCC CCCC C CCCCCCCC";
    QTest::newRow("elite 6") << "elite" << 6 << "C1";
    QTest::newRow("elite 7") << "elite" << 7 << "C2";
    QTest::newRow("elite 9") << "elite" << 9 << "L1";
    QTest::newRow("elite 13") << "elite" << 13 << "LL";
    QTest::newRow("reserve 4") << "reserve" << 4 << "LLLL";
    QTest::newRow("reserve 5") << "reserve" << 5 << "LLLLL LL";
    QTest::newRow("reserve 9") << "reserve" << 9 << "CCC";
  }
  // Letters that look alike in both alphabets are the ones the labels are known by.
  void mixedScripts() {
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, letters);
    QCOMPARE(scripts(listNamed(list).at(std::size_t(row)).label), letters);
  }

  // Outside the labels above, no word mixes Latin and Cyrillic letters.
  void noOtherMixedWords() {
    const QSet<QString> known{QStringLiteral("tv 5"),      QStringLiteral("radio 53"),  QStringLiteral("cameras 2"),
                              QStringLiteral("cameras 4"), QStringLiteral("cameras 5"), QStringLiteral("cameras 6")};
    for (const char* list : {"tv", "radio", "cameras", "elite", "reserve"}) {
      const ChannelList& rows = listNamed(QLatin1String(list));
      for (std::size_t r = 1; r < rows.size(); ++r) {
        // The key is built the same way as the entries in known, for example "cameras 2", so the
        // skip works only while both spellings agree.
        if (known.contains(QStringLiteral("%1 %2").arg(QLatin1String(list)).arg(r))) continue;
        // Splitting on runs of anything but L and C leaves the words: "5. LLCC" splits into "" and
        // "LLCC", and the second would fail because it holds both letters.
        for (const QString& word : scripts(rows[r].label).split(QRegularExpression(QStringLiteral("[^LC]+")))) {
          QVERIFY2(!(word.contains(u'L') && word.contains(u'C')), qPrintable(rows[r].label));
        }
      }
    }
  }

  // For these two lists the target is a page name, not a URL, so rows() and its URL checks do not
  // apply to them.
  void elitePages_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("page");
    const auto row = [](const char* list, int r, const char16_t* label, const char* page) {
      QTest::addRow("%s %d", list, r) << QString::fromLatin1(list) << r << QString::fromUtf16(label)
                                      << QString::fromLatin1(page);
    };
    row("elite", 1, u"Мегаспорт", "megasport.htm");
    row("elite", 2, u"Спорт 1", "sport1.htm");
    row("elite", 3, u"Спорт 2", "sport2.htm");
    row("elite", 4, u"ТЕТ", "tet.htm");
    row("elite", 5, u"ТРК Україна", "trkua.htm");
    row("elite", 6, u"К1", "k1.htm");
    row("elite", 7, u"К2", "k2.htm");
    row("elite", 8, u"Антена Плюс", "antena.htm");
    row("elite", 9, u"M1", "m1.htm");
    row("elite", 10, u"Київська Русь", "kievrus.htm");
    row("elite", 11, u"Maxxi TV", "maxx.htm");
    row("elite", 12, u"Меню ТВ", "menu.htm");
    row("elite", 13, u"OK", "ok.htm");
    row("elite", 14, u"MTV Україна", "mtv.htm");
    row("elite", 15, u"Ентер фільм", "efilm.htm");
    row("elite", 16, u"Кіно", "kino.htm");
    row("elite", 17, u"ТРК Київ", "trkkiev.htm");
    row("elite", 18, u"100% NEWS", "100news.htm");
    row("reserve", 1, u"Новини 24", "24news.htm");
    row("reserve", 2, u"5 Канал", "5chan.htm");
    row("reserve", 3, u"CNL Україна", "cnlua.htm");
    row("reserve", 4, u"ICTV", "ictv.htm");
    row("reserve", 5, u"Gamma TV", "gamma.htm");
    row("reserve", 6, u"Глас TV", "glas.htm");
    row("reserve", 7, u"Інтер", "inter.htm");
    row("reserve", 8, u"Культура", "kultura.htm");
    row("reserve", 9, u"НТН", "ntn.htm");
    row("reserve", 10, u"Новий канал", "novy.htm");
    row("reserve", 11, u"1-ий автомобільний", "1auto.htm");
    row("reserve", 12, u"1-ий діловий", "1dil.htm");
    row("reserve", 13, u"Рада", "rada.htm");
    row("reserve", 14, u"Сіті", "citi.htm");
    row("reserve", 15, u"СТБ", "stb.htm");
    row("reserve", 16, u"Тоніс", "tonis.htm");
    row("reserve", 17, u"УТ 1", "ut1.htm");
    row("reserve", 18, u"УТР", "utr.htm");
    row("reserve", 19, u"Український Бізнес Канал (UBC)", "ubr.htm");
  }
  void elitePages() {
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(QString, page);
    const ChannelRow& actual = listNamed(list).at(std::size_t(row));
    QCOMPARE(actual.label.toUtf8(), label.toUtf8());
    // The target is compared as plain text; no parsing is done on these page names.
    QCOMPARE(actual.target, page);
  }

  // Both lists together hold 18 + 19 rows, the counts from counts_data, so all 37 pages are
  // different; adding a row means changing this total too.
  void elitePagesAreDistinct() {
    QSet<QString> pages;
    for (const ChannelList* list : {&builtInCatalogue().elite, &builtInCatalogue().reserve})
      for (std::size_t r = 1; r < list->size(); ++r) pages.insert((*list)[r].target);
    // A repeated page shrinks the set, and the count comes out below 37.
    QCOMPARE(pages.size(), 18 + 19);
  }

  // Every stream row by its server; 63 servers in all.
  void servers() {
    QSet<QString> hosts;
    for (const char* list : {"tv", "radio", "cameras"})
      for (std::size_t r = 1; r < listNamed(QLatin1String(list)).size(); ++r)
        hosts.insert(locator(QLatin1String(list), int(r)).host());
    QCOMPARE(hosts.size(), 63);
  }

  // Each group lists rows that must share one host; the first two groups span the TV and radio
  // lists.
  void serverGroups_data() {
    QTest::addColumn<Places>("group");
    QTest::newRow("tv bit-rate server") << places("tv", {6, 8, 10, 11, 16, 17, 20, 24, 25, 26, 27}) +
                                               places("radio", {39, 40, 41, 53, 57, 61});
    QTest::newRow("tv playlist server") << places("tv", {1, 4, 9, 13, 19}) +
                                               places("radio", {17, 21, 23, 25, 26, 31, 36, 69});
    QTest::newRow("radio 45, 63") << places("radio", {45, 63});
    QTest::newRow("radio 18, 67") << places("radio", {18, 67});
    QTest::newRow("cameras 1, 4") << places("cameras", {1, 4});
    QTest::newRow("cameras 7, 8, 11") << places("cameras", {7, 8, 11});
    QTest::newRow("cameras 9, 10") << places("cameras", {9, 10});
  }
  void serverGroups() {
    QFETCH(Places, group);
    // The first place in the group gives the host that every other place, itself included, must
    // match.
    const QString host = locator(group[0].first, group[0].second).host();
    for (const Place& p : group) QCOMPARE(locator(p.first, p.second).host(), host);
  }

  // The groups above are seven different servers.
  void serverGroupsDiffer() {
    QSet<QString> hosts;
    for (const Place& p :
         {Place(QStringLiteral("tv"), 6), Place(QStringLiteral("tv"), 1), Place(QStringLiteral("radio"), 45),
          Place(QStringLiteral("radio"), 18), Place(QStringLiteral("cameras"), 1), Place(QStringLiteral("cameras"), 7),
          Place(QStringLiteral("cameras"), 9)})
      hosts.insert(locator(p.first, p.second).host());
    // Seven distinct hosts: one per group.
    QCOMPARE(hosts.size(), 7);
  }

  // Exactly three pairs of rows share a locator; no other locator repeats.
  void sharedLocators() {
    std::map<QString, QStringList> rowsByLocator;
    for (const char* list : {"tv", "radio", "cameras"}) {
      const ChannelList& rows = listNamed(QLatin1String(list));
      // Row numbers are appended in list order, so a pair always reads lower row first, such as
      // "radio 7=radio 58".
      for (std::size_t r = 1; r < rows.size(); ++r)
        rowsByLocator[rows[r].target].append(QStringLiteral("%1 %2").arg(QLatin1String(list)).arg(r));
    }
    QStringList shared;
    for (const auto& [url, rows] : rowsByLocator)
      if (rows.size() > 1) shared.append(rows.join(u'='));
    // Plain string order puts "radio 46=…" before "radio 7=…", because '4' comes before '7'. The
    // expected list is written in that order.
    shared.sort();
    QCOMPARE(shared, QStringList({QStringLiteral("radio 40=radio 53"), QStringLiteral("radio 46=radio 59"),
                                  QStringLiteral("radio 7=radio 58")}));
  }

  // Rows that are one stream, or one server, in another form.
  void relatedRows() {
    // Same server for both rows, with only the port different.
    const QUrl open1 = locator(QStringLiteral("radio"), 45), open2 = locator(QStringLiteral("radio"), 63);
    QCOMPARE(open1.host(), open2.host());
    QCOMPARE(open1.port(), 9004);
    QCOMPARE(open2.port(), 9000);

    // Removing tv 10's query must leave exactly tv 24's locator.
    QUrl tonis = locator(QStringLiteral("tv"), 10);
    tonis.setQuery(QString());
    QCOMPARE(locator(QStringLiteral("tv"), 24), tonis);
    // Checked on a fresh copy: tv 10 really has a query, so the check above is not two equal URLs
    // compared.
    QVERIFY(locator(QStringLiteral("tv"), 10).hasQuery());

    // Only the scheme differs between radio 18 and radio 67; both write port 80, so the port stays
    // the same when the scheme changes.
    QUrl el = locator(QStringLiteral("radio"), 18);
    el.setScheme(QStringLiteral("mms"));
    QCOMPARE(locator(QStringLiteral("radio"), 67), el);

    // Compared as stored strings, with no URL parsing.
    QCOMPARE(builtInCatalogue().radio[69].target, builtInCatalogue().radio[36].target + QStringLiteral(".m3u"));
  }
};

// Runs the tests without a GUI application object, since only catalogue data is read.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_catalogue.moc"
