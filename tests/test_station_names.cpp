// Telling whether a directory's station is a built-in row's station by name, what the
// directory is asked for, and the file the matches are kept in, edited or damaged.
#include <QtTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "stations/RowMatches.h"
#include "stations/StationNameMatch.h"

using namespace stations;
using namespace Qt::StringLiterals;

namespace {

// Builds a Station with only name and url set; every other field keeps its default, so userAgent
// stays empty unless a test sets it.
Station station(const QString& name, const QString& url) {
  Station s;
  s.name = name;
  s.url = url;
  return s;
}

// One kept match in the file's JSON shape, with madeAt as ISO text with milliseconds. An invalid
// QDateTime gives an empty madeAt, and a null QString gives an empty label, which is how the read
// tests build those damaged rows.
QJsonObject matchJson(const QString& url, const QDateTime& madeAt, const QString& label = QStringLiteral("1. Тон")) {
  return QJsonObject{{QStringLiteral("list"), QStringLiteral("radio")},
                     {QStringLiteral("label"), label},
                     {QStringLiteral("row"), QStringLiteral("http://row.example/")},
                     {QStringLiteral("name"), QStringLiteral("Тон")},
                     {QStringLiteral("url"), url},
                     {QStringLiteral("madeAt"), madeAt.toString(Qt::ISODateWithMs)}};
}

// The url and user agent kept for the row, or "none".
QString keptFor(const RowMatches& kept, const QString& list, const QString& label, const QString& row) {
  // The lookup key is list, label and row together; keptMatchesRoundTrip expects "none" when any
  // one of the three differs.
  const std::optional<Station> found = kept.find(list, label, row);
  return found ? found->url + u' ' + found->userAgent : QStringLiteral("none");
}

QByteArray fileOf(const QJsonArray& matches) {
  // Wraps the array under a top-level "matches" key, the shape the read tests treat as a
  // well-formed file.
  return QJsonDocument(QJsonObject{{QStringLiteral("matches"), matches}}).toJson();
}

}  // namespace

// QtTest runs each slot once per row its matching _data slot adds, fetching the columns by name
// with QFETCH.
class StationNamesTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each row gives a built-in row label, which may start with a row number, a directory's station
  // name, and whether chooseMatch should accept that name.
  void sameStation_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("directoryName");
    QTest::addColumn<bool>("same");
    QTest::newRow("FM for ФМ") << u"16. Хіт ФМ"_s << u"Хіт FM"_s << true;
    QTest::newRow("case and quotes") << u"6. Радіо \"Мікс\""_s << u"РАДІО МІКС"_s << true;
    QTest::newRow("row number without a space") << u"10.Тоніс"_s << u"Тоніс"_s << true;
    QTest::newRow("Latin look-alikes in the label") << u"4. HTH"_s << u"НТН"_s << true;
    QTest::newRow("mixed scripts in the label") << u"5. Ciті"_s << u"Сіті"_s << true;
    QTest::newRow("Latin name, hyphenated FM") << u"11. Kiss FM"_s << u"KISS-FM"_s << true;
    // Spells "Мій Київ" with й and ї as a base letter followed by a combining breve and diaeresis,
    // so the expected true means the composed and decomposed spellings count as the same name.
    const QString decomposed =
        u"Мі"_s + QChar(0x0438) + QChar(0x0306) + u" Ки"_s + QChar(0x0456) + QChar(0x0308) + u"в"_s;
    QTest::newRow("decomposed letters") << u"Мій Київ"_s << decomposed << true;
    QTest::newRow("plus kept") << u"8. 1+1"_s << u"1+1"_s << true;
    // "1+1" against "11" must fail: '+' is not dropped like punctuation, or these two names would
    // become equal.
    QTest::newRow("plus is no punctuation") << u"8. 1+1"_s << u"11"_s << false;
    QTest::newRow("longer name") << u"19. Радіо Рокс"_s << u"Радіо Рокс Балади"_s << false;
    QTest::newRow("shorter name") << u"19. Радіо Рокс"_s << u"Рокс"_s << false;
    QTest::newRow("translation is no look-alike") << u"19. Радіо Рокс"_s << u"Radio Roks"_s << false;
    QTest::newRow("another language") << u"20. Радіо Київ"_s << u"Радио Киев"_s << false;
    // Only the leading "19." is taken as the row number; the "5" after it stays part of the name,
    // so "канал" alone is too short.
    QTest::newRow("a number is part of the name") << u"19. 5 канал"_s << u"канал"_s << false;
  }
  void sameStation() {
    QFETCH(QString, label);
    QFETCH(QString, directoryName);
    QFETCH(bool, same);
    // With a single radio-directory candidate, only whether something is chosen matters, so the
    // url is a placeholder.
    const std::optional<Station> chosen =
        chooseMatch(label, {station(directoryName, QStringLiteral("http://a.example/"))}, NameSource::radioDirectory);
    QCOMPARE(chosen.has_value(), same);
  }

  // Radio Browser's answers arrive most popular first; the TV playlist's notes are no
  // part of a name, and a channel marked as not always on comes last.
  void choosesAmongCandidates_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("tv");
    // The expected candidate is identified by position, and each candidate's url is built from its
    // position.
    QTest::addColumn<int>("chosen");  // index into names, -1 for none
    QTest::newRow("radio: the first of the same name")
        << u"19. Радіо Рокс"_s << QStringList{u"Радіо Рокс Балади"_s, u"Радіо Рокс"_s, u"РАДІО РОКС"_s} << false << 1;
    QTest::newRow("radio: notes are part of a radio name")
        << u"17. СТБ"_s << QStringList{u"СТБ (576p)"_s} << false << -1;
    QTest::newRow("TV: picture height dropped") << u"17. СТБ"_s << QStringList{u"СТБ (576p)"_s} << true << 0;
    QTest::newRow("TV: always on before not 24/7")
        << u"17. СТБ"_s << QStringList{u"СТБ (1080p) [Not 24/7]"_s, u"СТБ (576p) [Geo-blocked]"_s} << true << 1;
    QTest::newRow("TV: not 24/7 when nothing else")
        << u"17. СТБ"_s << QStringList{u"Новини"_s, u"СТБ [Not 24/7]"_s} << true << 1;
    QTest::newRow("TV: another channel's name holds the label")
        << u"8. 1+1"_s << QStringList{u"1+1 Україна (1080p)"_s, u"1+1 Марафон"_s} << true << -1;
    // "12. " leaves no name after the row number, and candidates "12." and "" must not match that
    // empty remainder.
    QTest::newRow("a label without a name") << u"12. "_s << QStringList{u"12."_s, u""_s} << false << -1;
  }
  void choosesAmongCandidates() {
    QFETCH(QString, label);
    QFETCH(QStringList, names);
    QFETCH(bool, tv);
    QFETCH(int, chosen);
    QList<Station> candidates;
    for (int i = 0; i < names.size(); ++i)
      candidates.append(station(names[i], QStringLiteral("http://s%1.example/").arg(i)));
    const std::optional<Station> match =
        chooseMatch(label, candidates, tv ? NameSource::tvPlaylist : NameSource::radioDirectory);
    QCOMPARE(match.has_value(), chosen >= 0);
    // Compared by url, because a match found by name alone could be any candidate with the same
    // name.
    if (match) QCOMPARE(match->url, candidates[chosen].url);
  }

  // A case-blind substring search finds a name only in its own script: the word is
  // asked for as written and in each script it can be written in.
  void searchTexts_data() {
    QTest::addColumn<QString>("label");
    // The expected texts, in order: the word as written first, then its spellings in other
    // scripts.
    QTest::addColumn<QStringList>("texts");
    // "ФМ" is generic and skipped; "Хіт" is asked as written and in lowercase Latin look-alikes.
    QTest::newRow("generic words skipped") << u"16. Хіт ФМ"_s << QStringList{u"Хіт"_s, u"xit"_s};
    // A label typed in Latin letters is also asked in Cyrillic lowercase.
    QTest::newRow("Latin look-alikes") << u"4. HTH"_s << QStringList{u"HTH"_s, u"нтн"_s};
    // A word mixing scripts is asked as written, then wholly in Cyrillic, then wholly in Latin.
    QTest::newRow("mixed scripts") << u"5. Ciті"_s << QStringList{u"Ciті"_s, u"сіті"_s, u"citi"_s};
    QTest::newRow("letters without look-alikes") << u"28. Авторадіо"_s << QStringList{u"Авторадіо"_s};
    // Only the longest word is searched: "Львівська" rather than "хвиля".
    QTest::newRow("the longest word") << u"47. Львівська хвиля"_s << QStringList{u"Львівська"_s};
    // When every word is generic, the generic word is still asked rather than nothing.
    QTest::newRow("only generic words") << u"3. Радіо"_s << QStringList{u"Радіо"_s};
    // A label with no letters gives no search at all.
    QTest::newRow("no word") << u"12. ..."_s << QStringList{};
  }
  void searchTexts() {
    QFETCH(QString, label);
    QFETCH(QStringList, texts);
    QCOMPARE(stations::searchTexts(label), texts);
  }

  // What the kept-matches file gives, whatever it holds.
  void keptFileRead_data() {
    // Read once so that every row shares one time; the reading slot passes a slightly later
    // current time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString good = QStringLiteral("http://127.0.0.1:1/tone.mp3");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("a match") << fileOf({matchJson(good, now)}) << QStringList{good};
    // The length is given because the bytes start with a NUL, which would otherwise end the array
    // before it holds anything.
    QTest::newRow("not JSON") << QByteArray("\x00\xff{{[", 6) << QStringList{};
    // Valid JSON, but the top level is an array rather than an object.
    QTest::newRow("JSON of another shape") << QByteArray(R"([1,2,{"matches":3}])") << QStringList{};
    QTest::newRow("unplayable addresses left out")
        << fileOf({matchJson(QStringLiteral("javascript:alert(1)"), now),
                   matchJson(QStringLiteral("file:///etc/passwd"), now), matchJson(good, now)})
        << QStringList{good};
    QTest::newRow("times missing or ahead left out")
        << fileOf({matchJson(good, QDateTime()), matchJson(QStringLiteral("http://127.0.0.1:1/a"), now.addDays(400))})
        << QStringList{};
    QTest::newRow("bad list and empty label left out")
        << fileOf({QJsonObject{},
                   [&] {
                     QJsonObject o = matchJson(good, now);
                     o.insert(QStringLiteral("list"), QStringLiteral("cameras"));
                     return o;
                   }(),
                   matchJson(good, now, QString())})
        << QStringList{};
    // Trailing spaces keep the JSON valid, so the whole file is refused only because padding with
    // kMaxRowMatchesBytes pushes it over the size limit.
    QTest::newRow("too large") << fileOf({matchJson(good, now)}) + QByteArray(kMaxRowMatchesBytes, ' ')
                               << QStringList{};
    QJsonArray many;
    QStringList newest;
    // Writes kMaxRowMatches + 5 matches, i counting down from kMaxRowMatches + 4 to 0, with madeAt
    // set to now + (i − 1000) s, so a larger i is newer.
    for (int i = kMaxRowMatches + 4; i >= 0; --i) {  // newest first in the file
      const QString url = QStringLiteral("http://127.0.0.1:1/%1").arg(i);
      many.append(matchJson(url, now.addSecs(i - 1000)));
      // Prepending while i falls yields urls 5 … kMaxRowMatches + 4, exactly kMaxRowMatches of
      // them, oldest first; i = 0 … 4 are the five oldest, which are dropped.
      if (i >= 5) newest.prepend(url);
    }
    QTest::newRow("too many: the newest kept, oldest first") << fileOf(many) << newest;
  }
  void keptFileRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, urls);
    // The temporary directory and the file in it are removed when the slot returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("row-matches.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The read time is passed in, so the checks for times that are too old or ahead are measured
    // against it.
    const QList<RowMatch> read = loadRowMatches(path, QDateTime::currentDateTimeUtc());
    QStringList got;
    for (const RowMatch& m : read) got.append(m.station.url);
    QCOMPARE(got, urls);
  }

  // Kept, found, forgotten: what is saved is what is read back, and a match older than
  // the limit is no longer used.
  void keptMatchesRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("row-matches.json"));
    // One day past the age limit, so this match is dropped when the file is loaded.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-kMaxRowMatchAgeDays - 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileOf({matchJson(QStringLiteral("http://127.0.0.1:1/old"), old, QStringLiteral("2. Старий"))}));
    file.close();
    Station tone = station(QStringLiteral("Тон"), QStringLiteral("http://127.0.0.1:1/tone.mp3"));
    tone.userAgent = QStringLiteral("Agent/1");
    {
      RowMatches kept(path);
      // keep is called before loading is confirmed; the later checks expect this match to be
      // present alongside the load of the older file.
      kept.keep(QStringLiteral("radio"), QStringLiteral("1. Тон"), QStringLiteral("http://row.example/"), tone);
      QSignalSpy saved(&kept, &RowMatches::saved);
      // QTRY_VERIFY spins the event loop until the condition holds or times out, so loading may
      // finish asynchronously.
      QTRY_VERIFY(kept.isLoaded());
      // Accepts a save already seen while loading finished, or waits for one still to come.
      QVERIFY(saved.count() > 0 || saved.wait());
      const QString row = QStringLiteral("http://row.example/");
      // The too-old match written above is not returned, though it is in the file.
      QCOMPARE(keptFor(kept, QStringLiteral("radio"), QStringLiteral("2. Старий"), row), QStringLiteral("none"));
      QCOMPARE(keptFor(kept, QStringLiteral("radio"), QStringLiteral("1. Тон"), row), tone.url + u" Agent/1"_s);
      QCOMPARE(keptFor(kept, QStringLiteral("tv"), QStringLiteral("1. Тон"), row), QStringLiteral("none"));
      QCOMPARE(
          keptFor(kept, QStringLiteral("radio"), QStringLiteral("1. Тон"), QStringLiteral("http://other.example/")),
          QStringLiteral("none"));
    }
    {
      // A fresh object reads what the first one saved, url and user agent included.
      RowMatches kept(path);
      QTRY_VERIFY(kept.isLoaded());
      QCOMPARE(keptFor(kept, QStringLiteral("radio"), QStringLiteral("1. Тон"), QStringLiteral("http://row.example/")),
               tone.url + u" Agent/1"_s);
      QSignalSpy saved(&kept, &RowMatches::saved);
      // forget must also reach the file; the slot waits for the save it triggers.
      kept.forget(QStringLiteral("radio"), QStringLiteral("1. Тон"), QStringLiteral("http://row.example/"));
      QVERIFY(saved.wait());
    }
    // A third load confirms that the forgotten match stays gone.
    RowMatches kept(path);
    QTRY_VERIFY(kept.isLoaded());
    QCOMPARE(keptFor(kept, QStringLiteral("radio"), QStringLiteral("1. Тон"), QStringLiteral("http://row.example/")),
             QStringLiteral("none"));
  }
};

QTEST_MAIN(StationNamesTest)
#include "test_station_names.moc"
