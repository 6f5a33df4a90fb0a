// The song history on a real SQLite file: the rules that make songs of titles, as a
// table; a search that folds Ukrainian case and keeps FTS syntax out; browsing by day;
// the options kept in the file; off, clear and pruning; and the CSV export.
#include <QtTest>

#include <QSignalSpy>

#include "history/CsvWriter.h"
#include "history/HistoryStore.h"
#include "history/SongLog.h"
#include "support/TestFiles.h"

using history::HistoryStore;
using history::Options;
using history::Song;
using history::SongLog;

namespace {

// The answer to one query of the store, or nothing when none came within the time.
std::optional<QList<Song>> ask(HistoryStore& store, const std::function<int()>& query) {
  // The spy is made before the query is sent, so an answer emitted during the call is still
  // recorded. Answers are matched by the request number the query returns, because every query
  // answers on the same signal.
  QSignalSpy spy(&store, &HistoryStore::answered);
  const int request = query();
  // Up to 100 rounds of at most 100 ms each, so about ten seconds in all. Each round rescans every
  // answer recorded so far and only then waits for more.
  for (int waited = 0; waited < 100; ++waited) {
    for (const QList<QVariant>& answer : spy)
      if (answer.at(0).toInt() == request) return answer.at(1).value<QList<Song>>();
    // Waiting runs the event loop, which is what lets the store's answer arrive at all.
    spy.wait(100);
  }
  // Returning nothing instead of failing here lets each caller fail with QVERIFY at its own line.
  return std::nullopt;
}

// Keeps the store's order, so comparing these lists also checks how the store sorted the songs.
QStringList titles(const QList<Song>& songs) {
  QStringList list;
  for (const Song& song : songs) list.append(song.title);
  return list;
}

// A song as "title@start-end" in seconds from `base`, the end "…" while it plays.
QString describe(const Song& song, const QDateTime& base) {
  // The times are whole seconds after `base`. For example, a song started at base+10 that is still
  // playing reads "Два@10-…".
  return song.title + QLatin1Char('@') + QString::number(base.secsTo(song.started)) + QLatin1Char('-') +
         (song.ended.isValid() ? QString::number(base.secsTo(song.ended)) : QStringLiteral("…"));
}

// An event told to the song log: "heard <station>|<title>@<s>" or "silent@<s>".
struct Event {
  // An empty station is what rules() takes as silence rather than a title.
  QString station;  // empty for silence
  QString title;
  int at = 0;
};
Event heard(const QString& station, const QString& title, int at) { return {station, title, at}; }
// The title is left empty too; only `at` matters for silence.
Event silent(int at) { return {QString(), QString(), at}; }

}  // namespace

// Lets QList<Event> be used as a QTest data column in rules_data().
Q_DECLARE_METATYPE(QList<Event>)

class SongHistoryTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // The trailing slash lets file names such as "history.sqlite" be appended directly.
  QString folder() const { return dir.path() + QLatin1Char('/'); }
  // Noon keeps base plus the offsets used here (-60 to 300 s) within today, so
  // store.day(base.date()) sees every song.
  QDateTime noon() const { return QDateTime(QDate::currentDate(), QTime(12, 0)); }

  // Records one finished song: begin then end. The locator is built from the station, which
  // daysAreBrowsedWithTheirTimes checks when reading it back.
  void add(HistoryStore& store, const QString& station, const QString& title, const QDateTime& from,
           const QDateTime& to) {
    Song song;
    song.station = station;
    song.locator = QStringLiteral("http://radio.example/") + station;
    song.title = title;
    song.started = from;
    store.begin(song, false);
    store.end(to);
  }

 private Q_SLOTS:
  // Runs before each test function, so every test starts with an empty folder. removeRecursively
  // deletes the folder itself, hence the mkpath.
  void init() {
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
  }

  void rules_data() {
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<QStringList>("rows");  // oldest first
    QTest::addColumn<int>("announced");     // songs told to the notifications
    // Two stations whose names differ only in the last letter.
    const QString a = QStringLiteral("Радіо А"), b = QStringLiteral("Радіо Б");
    QTest::newRow("a new title ends the last")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), heard(a, QStringLiteral("Два"), 10)}
        << QStringList{QStringLiteral("Один@0-10"), QStringLiteral("Два@10-…")} << 2;
    QTest::newRow("the same title told again")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), heard(a, QStringLiteral("Один"), 5)}
        << QStringList{QStringLiteral("Один@0-…")} << 1;
    // An empty title closes the song at 5 without starting a new row.
    QTest::newRow("an empty title ends it") << QList<Event>{heard(a, QStringLiteral("Один"), 0), heard(a, {}, 5)}
                                            << QStringList{QStringLiteral("Один@0-5")} << 1;
    // The title matches the station name once case, surrounding spaces and inner runs of spaces
    // are folded, so nothing is recorded.
    QTest::newRow("the station's own name is no song")
        << QList<Event>{heard(a, QStringLiteral("  радіо   а "), 0)} << QStringList{} << 0;
    QTest::newRow("no letter or digit is no song")
        << QList<Event>{heard(a, QStringLiteral(" - "), 0), heard(a, QStringLiteral("..."), 1)} << QStringList{} << 0;
    QTest::newRow("pausing ends it") << QList<Event>{heard(a, QStringLiteral("Один"), 0), silent(40)}
                                     << QStringList{QStringLiteral("Один@0-40")} << 1;
    // Silence at 30 and the same title at 90 are 60 s apart, within the minute, so the first row
    // goes on and only ends when "Два" starts at 120.
    QTest::newRow("back within a minute continues")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), silent(30), heard(a, QStringLiteral("Один"), 90),
                        heard(a, QStringLiteral("Два"), 120)}
        << QStringList{QStringLiteral("Один@0-120"), QStringLiteral("Два@120-…")} << 2;
    // 91 - 30 = 61 s is past the minute, so the first row keeps its end at 30 and a second row
    // starts at 91. Both are announced.
    QTest::newRow("back after a minute is a new row")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), silent(30), heard(a, QStringLiteral("Один"), 91)}
        << QStringList{QStringLiteral("Один@0-30"), QStringLiteral("Один@91-…")} << 2;
    QTest::newRow("the same title on another station")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), heard(b, QStringLiteral("Один"), 10)}
        << QStringList{QStringLiteral("Один@0-10"), QStringLiteral("Один@10-…")} << 2;
    // Continuation only joins the last song; "Один" after "Два" is a new row.
    QTest::newRow("another song between is no continuation")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), heard(a, QStringLiteral("Два"), 10),
                        heard(a, QStringLiteral("Один"), 20)}
        << QStringList{QStringLiteral("Один@0-10"), QStringLiteral("Два@10-20"), QStringLiteral("Один@20-…")} << 3;
    QTest::newRow("a station with no title ends the song")
        << QList<Event>{heard(a, QStringLiteral("Один"), 0), heard(b, {}, 10)}
        << QStringList{QStringLiteral("Один@0-10")} << 1;
    // Tab, CR, LF and the control character become separators, runs collapse to one space and the
    // ends are trimmed.
    QTest::newRow("control characters and runs of spaces")
        << QList<Event>{heard(a, QStringLiteral("\tОдин\r\n  два\x01"), 0)}
        << QStringList{QStringLiteral("Один два@0-…")} << 1;
    // Silence at 50 comes before the start at 100, so the end is held at the start: 100-100.
    QTest::newRow("a clock set back never ends before the start")
        << QList<Event>{heard(a, QStringLiteral("Один"), 100), silent(50)}
        << QStringList{QStringLiteral("Один@100-100")} << 1;
    QTest::newRow("silence with nothing playing") << QList<Event>{silent(0), silent(5)} << QStringList{} << 0;
  }
  // Events are fed in order with times relative to noon, then the day's songs are read back.
  void rules() {
    QFETCH(QList<Event>, events);
    QFETCH(QStringList, rows);
    QFETCH(int, announced);
    HistoryStore store(folder());
    SongLog log(&store);
    QSignalSpy announcements(&log, &SongLog::songStarted);
    const QDateTime base = noon();
    for (const Event& event : events) {
      if (event.station.isEmpty())
        log.silent(base.addSecs(event.at));
      else
        log.heard(event.station, QStringLiteral("http://radio.example/") + event.station, event.title,
                  base.addSecs(event.at));
    }
    const auto songs = ask(store, [&] { return store.day(base.date()); });
    QVERIFY(songs);
    QStringList got;
    // The day comes back newest first, while the rows are written oldest first, so prepending
    // reverses it.
    for (const Song& song : *songs) got.prepend(describe(song, base));
    QCOMPARE(got, rows);
    // Counts songStarted. A continued row is not announced again: "back within a minute" has two
    // rows and two announcements.
    QCOMPARE(announcements.size(), announced);
  }

  void longTitlesAreCut() {
    // The 'a's plus one character outside the BMP give kMaxTitle + 1 UTF-16 units. That last
    // character is a surrogate pair straddling the limit.
    const QString title = QString(SongLog::kMaxTitle - 1, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    const QString kept = SongLog::cleanTitle(title);
    // Cutting at kMaxTitle would leave a lone high surrogate, so the whole character is dropped.
    QCOMPARE(kept.size(), SongLog::kMaxTitle - 1);  // not half of the last character
    QVERIFY(!kept.back().isSurrogate());
  }

  void searchFoldsUkrainianCase_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");  // newest first
    QTest::newRow("lower finds upper") << QStringLiteral("хіт") << QStringList{QStringLiteral("ХІТ сезону")};
    QTest::newRow("upper finds lower") << QStringLiteral("ЇЖАЧОК") << QStringList{QStringLiteral("їжачок і ґава")};
    QTest::newRow("a word's start") << QStringLiteral("ґав") << QStringList{QStringLiteral("їжачок і ґава")};
    // Both words have to match, and "є" matches the upper-case "Є".
    QTest::newRow("every word counts") << QStringLiteral("є пісня") << QStringList{QStringLiteral("Є пісня")};
    // Station names are searched too, and case folds there as well: "ДЖАЗ" (started 240) comes
    // before "Джаз" (started 60).
    QTest::newRow("by station") << QStringLiteral("джаз")
                                << QStringList{QStringLiteral("Є пісня"), QStringLiteral("їжачок і ґава")};
    QTest::newRow("latin case") << QStringLiteral("queen") << QStringList{QStringLiteral("QUEEN - Bohemian")};
    QTest::newRow("no such word") << QStringLiteral("немає") << QStringList{};
    // The ASCII apostrophe typed by the user matches the modifier-letter apostrophe stored in the
    // title.
    QTest::newRow("typed apostrophe finds the letter one")
        << QStringLiteral("п'ять") << QStringList{QStringLiteral("Пʼять хвилин")};
    QTest::newRow("curly apostrophe") << QStringLiteral("П’ЯТЬ хв") << QStringList{QStringLiteral("Пʼять хвилин")};
    // The operators match as plain words in "and or not near(x)" instead of acting as query
    // syntax.
    QTest::newRow("FTS operators are words")
        << QStringLiteral("AND OR NOT NEAR") << QStringList{QStringLiteral("and or not near(x)")};
    // Quotes, a star and a column prefix must neither fail the query nor widen it: an answer still
    // comes and it is empty.
    QTest::newRow("quotes and stars") << QStringLiteral("\"bohemian\" * title:x") << QStringList{};
    // Nothing searchable is left, and the answer is an empty list rather than no answer.
    QTest::newRow("punctuation alone") << QStringLiteral(" - * \" ") << QStringList{};
  }
  // Each song gets its own minute, so newest-first order is fixed. "Пʼять хвилин" starts at 11:59,
  // still today.
  void searchFoldsUkrainianCase() {
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    HistoryStore store(folder());
    const QDateTime base = noon();
    add(store, QStringLiteral("Хіт FM"), QStringLiteral("ХІТ сезону"), base, base.addSecs(60));
    add(store, QStringLiteral("Джаз"), QStringLiteral("їжачок і ґава"), base.addSecs(60), base.addSecs(120));
    add(store, QStringLiteral("Рок"), QStringLiteral("QUEEN - Bohemian"), base.addSecs(120), base.addSecs(180));
    add(store, QStringLiteral("Рок"), QStringLiteral("and or not near(x)"), base.addSecs(180), base.addSecs(240));
    add(store, QStringLiteral("ДЖАЗ"), QStringLiteral("Є пісня"), base.addSecs(240), base.addSecs(300));
    add(store, QStringLiteral("Рок"), QStringLiteral("Пʼять хвилин"), base.addSecs(-60), base);
    const auto songs = ask(store, [&] { return store.search(search); });
    QVERIFY(songs);
    QCOMPARE(titles(*songs), found);
  }

  void daysAreBrowsedWithTheirTimes() {
    HistoryStore store(folder());
    const QDate today = QDate::currentDate();
    const QDateTime lateYesterday(today.addDays(-1), QTime(23, 58, 30));
    const QDateTime early(today, QTime(0, 1, 15));
    // The song runs across midnight, from 23:58:30 to 00:01:15, and must be listed only under
    // yesterday.
    add(store, QStringLiteral("А"), QStringLiteral("Вчора"), lateYesterday, early);  // the day it started
    add(store, QStringLiteral("А"), QStringLiteral("Сьогодні"), early, early.addSecs(200));
    const auto yesterday = ask(store, [&] { return store.day(today.addDays(-1)); });
    QVERIFY(yesterday);
    QCOMPARE(titles(*yesterday), QStringList{QStringLiteral("Вчора")});
    // Start and end come back exactly, to the second.
    QCOMPARE(yesterday->front().started, lateYesterday);
    QCOMPARE(yesterday->front().ended, early);
    const auto now = ask(store, [&] { return store.day(today); });
    QVERIFY(now);
    QCOMPARE(titles(*now), QStringList{QStringLiteral("Сьогодні")});
    QCOMPARE(now->front().station, QStringLiteral("А"));
    QCOMPARE(now->front().locator, QStringLiteral("http://radio.example/А"));
  }

  void optionsAreKeptInTheFile() {
    // The fields are in the order of the defaults named below: on, notifications, days.
    const Options wanted{false, true, 7};
    {
      HistoryStore store(folder());
      QSignalSpy read(&store, &HistoryStore::optionsChanged);
      // The options are read from the file asynchronously, and optionsChanged tells when that read
      // has come back.
      QVERIFY(read.wait());
      QCOMPARE(read.front().front().value<Options>(), Options{});  // the defaults: on, no notifications, 90 days
      store.setOptions(wanted);
    }
    HistoryStore again(folder());
    QSignalSpy read(&again, &HistoryStore::optionsChanged);
    QVERIFY(read.wait());
    QCOMPARE(again.options(), wanted);
    // The options live in the history file itself, not in a separate settings file beside it.
    QVERIFY(!QFile::exists(folder() + QStringLiteral("settings.ini")));
  }

  // Options chosen before the file has been read are the ones in force, here and in the file.
  void optionsSetBeforeTheReadWin() {
    const Options chosen{true, false, 30};
    {
      HistoryStore store(folder());
      // Leaves different options in the file, so a late read would show up as a change.
      store.setOptions(Options{false, true, 7});
    }
    {
      HistoryStore store(folder());
      // Set straight after opening, before the file's options have been read.
      store.setOptions(chosen);                                     // the read is still under way
      ask(store, [&] { return store.day(QDate::currentDate()); });  // the read has come back by then
      // The values read from the file must not replace the ones chosen meanwhile.
      QCOMPARE(store.options(), chosen);
    }
    HistoryStore again(folder());
    QSignalSpy read(&again, &HistoryStore::optionsChanged);
    QVERIFY(read.wait());
    // The chosen options were also written, so a new store reads them back.
    QCOMPARE(again.options(), chosen);
  }

  void offRecordsNothingAndEndsTheSongPlaying() {
    HistoryStore store(folder());
    SongLog log(&store);
    const QDateTime base = noon();
    log.heard(QStringLiteral("А"), QStringLiteral("http://a"), QStringLiteral("Грала"), base);
    store.setOptions(Options{false, false, 90});
    log.heard(QStringLiteral("А"), QStringLiteral("http://a"), QStringLiteral("Не записана"), base.addSecs(60));
    const auto songs = ask(store, [&] { return store.day(base.date()); });
    QVERIFY(songs);
    QCOMPARE(titles(*songs), QStringList{QStringLiteral("Грала")});
    QVERIFY(songs->front().ended.isValid());
  }

  void clearRemovesEverySongFromTheFile() {
    HistoryStore store(folder());
    const QDateTime base = noon();
    add(store, QStringLiteral("А"), QStringLiteral("Таємна пісня"), base, base.addSecs(60));
    store.clear();
    const auto songs = ask(store, [&] { return store.day(base.date()); });
    QVERIFY(songs);
    QVERIFY(songs->isEmpty());
    const auto found = ask(store, [&] { return store.search(QStringLiteral("таємна")); });
    // The search index is emptied as well, not only the rows.
    QVERIFY(found && found->isEmpty());
    // Nothing of the song is left in the file or its log.
    for (const QString& name : {QStringLiteral("history.sqlite"), QStringLiteral("history.sqlite-wal")})
      QVERIFY2(!fileBytes(folder() + name).contains(QStringLiteral("Таємна").toUtf8()), qPrintable(name));
    // The store and its search index still work after clearing.
    add(store, QStringLiteral("А"), QStringLiteral("Після"), base.addSecs(60), base.addSecs(120));
    const auto after = ask(store, [&] { return store.search(QStringLiteral("після")); });
    QVERIFY(after);
    QCOMPARE(titles(*after), QStringList{QStringLiteral("Після")});
  }

  void oldSongsArePruned() {
    const QDateTime now = QDateTime::currentDateTime();
    {
      HistoryStore store(folder());
      // Ages of 100, 8 and 1 days straddle both the default 90-day limit and the 7-day one set
      // later.
      add(store, QStringLiteral("А"), QStringLiteral("Давня"), now.addDays(-100), now.addDays(-100).addSecs(60));
      add(store, QStringLiteral("А"), QStringLiteral("Тижнева"), now.addDays(-8), now.addDays(-8).addSecs(60));
      add(store, QStringLiteral("А"), QStringLiteral("Свіжа"), now.addDays(-1), now.addDays(-1).addSecs(60));
    }
    HistoryStore store(folder());  // 90 days by default, pruned on opening
    for (const char* title : {"Давня", "Тижнева", "Свіжа"}) {
      const auto found = ask(store, [&] { return store.search(QString::fromUtf8(title)); });
      QVERIFY(found);
      // Only the 100-day-old song is gone after reopening with 90 days.
      QCOMPARE(found->size(), qstrcmp(title, "Давня") == 0 ? 0 : 1);
    }
    // Lowering the days prunes without reopening, removing the 8-day-old song.
    store.setOptions(Options{true, false, 7});  // fewer days: pruned at once
    const auto week = ask(store, [&] { return store.search(QStringLiteral("тижнева")); });
    QVERIFY(week && week->isEmpty());
    const auto fresh = ask(store, [&] { return store.search(QStringLiteral("свіжа")); });
    QVERIFY(fresh && fresh->size() == 1);
  }

  void csvCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("plain") << QStringLiteral("Пісня") << QStringLiteral("Пісня").toUtf8();
    // A comma, quote or line break puts the cell in double quotes, and inner quotes are doubled.
    QTest::newRow("comma") << QStringLiteral("a, b") << QByteArray("\"a, b\"");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
    // A leading =, +, -, @, tab or CR gets an apostrophe put in front and the cell quoted, so
    // spreadsheets read it as text.
    QTest::newRow("formula =") << QStringLiteral("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("formula +") << QStringLiteral("+1") << QByteArray("\"'+1\"");
    QTest::newRow("formula -") << QStringLiteral("-2+3") << QByteArray("\"'-2+3\"");
    QTest::newRow("formula @") << QStringLiteral("@SUM(A1)") << QByteArray("\"'@SUM(A1)\"");
    QTest::newRow("tab first") << QStringLiteral("\t=1") << QByteArray("\"'\t=1\"");
    QTest::newRow("CR first") << QStringLiteral("\r=1") << QByteArray("\"'\r=1\"");
    // Only the first character counts; an inner = is left alone.
    QTest::newRow("inner = is text") << QStringLiteral("a=b") << QByteArray("a=b");
    // An empty text gives an empty cell, not "".
    QTest::newRow("empty") << QString() << QByteArray();
  }
  void csvCells() {
    QFETCH(QString, text);
    QFETCH(QByteArray, cell);
    QCOMPARE(history::CsvWriter::cell(text), cell);
  }

  void exportWritesEverySongOldestFirst() {
    HistoryStore store(folder());
    const QDateTime base = noon();
    // A title beginning with = goes through the same apostrophe rule as in csvCells.
    add(store, QStringLiteral("Хіт FM"), QStringLiteral("=cmd|' /C calc'!A0"), base, base.addSecs(61));
    Song playing;
    playing.station = QStringLiteral("Джаз, ранок");
    playing.locator = QStringLiteral("http://jazz.example/");
    playing.title = QStringLiteral("Друга");
    playing.started = base.addSecs(61);
    // Left playing, so its row in the export has an empty end.
    store.begin(playing, false);
    const QString path = folder() + QStringLiteral("export.csv");
    QSignalSpy exported(&store, &HistoryStore::exported);
    store.exportCsv(path);
    QVERIFY(exported.wait());
    // The second argument of exported is the number of songs written.
    QCOMPARE(exported.front().at(1).toInt(), 2);
    const QString start = base.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString end = base.addSecs(61).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The expected file is a UTF-8 byte-order mark, a header and CRLF line ends. The station
    // containing a comma is quoted.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                QStringLiteral("Початок,Кінець,Станція,Пісня,Адреса\r\n").toUtf8() +
                                (start + QLatin1Char(',') + end +
                                 QStringLiteral(",Хіт FM,\"'=cmd|' /C calc'!A0\",http://radio.example/Хіт FM\r\n"))
                                    .toUtf8() +
                                (end + QStringLiteral(",,\"Джаз, ранок\",Друга,http://jazz.example/\r\n")).toUtf8();
    QCOMPARE(fileBytes(path), expected);

    exported.clear();
    // An export that cannot be written still emits exported, with -1 as the count.
    store.exportCsv(folder() + QStringLiteral("no-such-folder/export.csv"));
    QVERIFY(exported.wait());
    QCOMPARE(exported.front().at(1).toInt(), -1);
  }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(SongHistoryTest)
#include "test_song_history.moc"
