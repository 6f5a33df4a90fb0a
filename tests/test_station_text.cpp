// What the directories' texts and addresses become before the dialog shows or plays
// them, and how the dialog's filter matches.
#include <QtTest>

#include "stations/AddressCheck.h"
#include "stations/Sanitize.h"

class StationTextTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Rows give raw directory text, a length limit in UTF-16 units and the expected cleaned text.
  void cleansText_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("clean");
    QTest::newRow("plain, trimmed") << QStringLiteral("  Хіт FM  ") << 50 << QStringLiteral("Хіт FM");
    QTest::newRow("line breaks, tabs") << QStringLiteral("Rock\n\tFM\r\n") << 50 << QStringLiteral("Rock FM");
    // A run of control characters, ESC included, becomes one space, and the trailing DEL is
    // trimmed away, leaving the "[31m" text.
    QTest::newRow("controls and escape") << QStringLiteral("A\x01\x1b[31mB\x7f") << 50 << QStringLiteral("A [31mB");
    QTest::newRow("direction override, BOM")
        << QStringLiteral("\u202Eexe.mp3\uFEFF") << 50 << QStringLiteral("exe.mp3");
    QTest::newRow("tags") << QStringLiteral("<b>Bold</b> <a href='x'>FM</a>") << 50 << QStringLiteral("Bold FM");
    // A script element loses its content as well as its tags, and the removed element leaves one
    // space.
    QTest::newRow("script and its text") << QStringLiteral("A<script>alert(1)</script>B") << 50
                                         << QStringLiteral("A B");
    QTest::newRow("entities") << QStringLiteral("Rock &amp; Roll &#1061;&#x456;&quot;") << 50
                              << QStringLiteral("Rock & Roll Хі\"");
    // Entities are decoded before tags are stripped, so an encoded tag is removed like a real one.
    QTest::newRow("encoded tag") << QStringLiteral("&lt;img src=x&gt;Radio") << 50 << QStringLiteral("Radio");
    // A numeric entity for NUL becomes U+FFFD instead of a NUL character.
    QTest::newRow("NUL entity") << QStringLiteral("A&#0;B") << 50 << QStringLiteral("A\uFFFDB");
    // An unknown entity and a '<' that starts no tag are kept as they are.
    QTest::newRow("unknown entity, lone <") << QStringLiteral("AT&T <3 &foo;") << 50 << QStringLiteral("AT&T <3 &foo;");
    QTest::newRow("cut") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
    // A limit of 3 would split the emoji's surrogate pair, so the cut falls before the pair.
    QTest::newRow("cut before a pair") << QStringLiteral("ab\U0001F600") << 3 << QStringLiteral("ab");
    QTest::newRow("nested tag") << QStringLiteral("<<b>b>Radio") << 50 << QStringLiteral("Radio");
    QTest::newRow("tag inside a tag") << QStringLiteral("A<i<b>>B<</b>/i>C") << 50 << QStringLiteral("A B C");
    QTest::newRow("encoded nested tag") << QStringLiteral("&lt;&lt;b&gt;b&gt;Radio") << 50 << QStringLiteral("Radio");
    // A '>' inside a quoted attribute value does not end the tag.
    QTest::newRow("> in a quoted attribute")
        << QStringLiteral("<a title=\"x>y\" href='>'>FM</a>") << 50 << QStringLiteral("FM");
    // A tag with no closing '>' is dropped to the end of the text, and the space before it is
    // trimmed.
    QTest::newRow("tag never closed") << QStringLiteral("Radio <img src=x onerror=alert(1)") << 50
                                      << QStringLiteral("Radio");
    QTest::newRow("script, spaced closing tag")
        << QStringLiteral("A<script>x<b>y</b></ SCRIPT >B") << 50 << QStringLiteral("A B");
    // '<' followed by a space or a digit is not taken as a tag opener.
    QTest::newRow("not a tag") << QStringLiteral("1 < 2 > 0, a<3") << 50 << QStringLiteral("1 < 2 > 0, a<3");
    QTest::newRow("direction marks and isolates")
        << QStringLiteral("\u200EA\u200FB\u061CC\u2066D\u2067E\u2068F\u2069G\u202AH") << 50
        << QStringLiteral("ABCDEFGH");
    // A lone high surrogate is removed.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << 50 << QStringLiteral("x");
  }
  void cleansText() {
    QFETCH(QString, raw);
    QFETCH(int, maxChars);
    QFETCH(QString, clean);
    QCOMPARE(stations::cleanText(raw, maxChars), clean);
  }

  // A name made of what could open a tag takes one pass, not one per '<' (which for
  // these would run far past the test's time limit).
  void hostileNamesTakeOnePass() {
    // Two million '<' form no tag, so they are kept and cut to five; the other two names cover
    // many closed tags and many unclosed ones.
    QCOMPARE(stations::cleanText(QString(2000000, u'<') + QStringLiteral("3"), 5), QStringLiteral("<<<<<"));
    QCOMPARE(stations::cleanText(QStringLiteral("<a>").repeated(100000) + QStringLiteral("x"), 5), QStringLiteral("x"));
    QCOMPARE(stations::cleanText(QStringLiteral("A") + QStringLiteral("<b ").repeated(100000), 5), QStringLiteral("A"));
  }

  void playableSchemes_data() {
    // Expected playable: http, https in any case, mms, mmsh and rtsp with a host; the other
    // schemes, a hostless url and a relative one are not.
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("playable");
    QTest::newRow("http") << QStringLiteral("http://a.example:8000/live") << true;
    QTest::newRow("HTTPS upper case") << QStringLiteral("HTTPS://a.example/") << true;
    QTest::newRow("mms") << QStringLiteral("mms://a.example/tv") << true;
    QTest::newRow("mmsh") << QStringLiteral("mmsh://a.example/tv") << true;
    QTest::newRow("rtsp") << QStringLiteral("rtsp://a.example/tv") << true;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("data") << QStringLiteral("data:audio/mpeg;base64,AAAA") << false;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://a.example/a.mp3") << false;
    QTest::newRow("no host") << QStringLiteral("http:///x") << false;
    QTest::newRow("relative") << QStringLiteral("/live.mp3") << false;
  }
  void playableSchemes() {
    QFETCH(QString, url);
    QFETCH(bool, playable);
    QCOMPARE(stations::isPlayableScheme(QUrl(url)), playable);
    // cleanStation rejects exactly the urls isPlayableScheme rejects, so the two checks agree row
    // by row.
    QCOMPARE(stations::cleanStation(Station{QStringLiteral("x"), url, {}, {}, 0, {}, {}}).has_value(), playable);
  }

  void cleansStations() {
    // The url is trimmed and its inner space percent-encoded, the negative bitrate becomes 0, and
    // the javascript logo and the "../x" id are emptied.
    const std::optional<Station> station = stations::cleanStation(
        Station{QString(), QStringLiteral(" http://a.example/live stream "), QStringLiteral("a,b"),
                QStringLiteral("MP3"), -5, QStringLiteral("javascript:alert(1)"), QStringLiteral("../x")});
    QVERIFY(station);
    QCOMPARE(station->url, QStringLiteral("http://a.example/live%20stream"));
    QCOMPARE(station->name, station->url);  // no name: the address stands in
    QCOMPARE(station->bitrate, 0);
    QVERIFY(station->logo.isEmpty());
    QVERIFY(station->id.isEmpty());

    // An address the start-up channel could not keep whole is no station.
    const QString base = QStringLiteral("http://a.example/");
    // The address is ASCII, so characters equal bytes: exactly kMaxAddressBytes is accepted, and
    // one byte more is rejected.
    const QString longest = base + QString(stations::kMaxAddressBytes - base.size(), u'a');
    QVERIFY(stations::cleanStation(Station{QStringLiteral("x"), longest, {}, {}, 0, {}, {}}));
    QVERIFY(!stations::cleanStation(Station{QStringLiteral("x"), longest + u'a', {}, {}, 0, {}, {}}));
  }

  void matches_data() {
    // Each word of the search must be found, case-insensitively, in the name or the tags; an empty
    // search matches every station.
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("name, other case") << QStringLiteral("суспільне") << true;
    QTest::newRow("tag") << QStringLiteral("news") << true;
    QTest::newRow("name and tag words") << QStringLiteral(" Новини  NEWS ") << true;
    QTest::newRow("one word missing") << QStringLiteral("новини sport") << false;
  }
  void matches() {
    QFETCH(QString, search);
    QFETCH(bool, matches);
    // The tags are separated by ';', and "news" finds "News" with the case ignored.
    const Station station{QStringLiteral("Суспільне Новини"),
                          QStringLiteral("http://a.example/"),
                          QStringLiteral("News;General"),
                          {},
                          0,
                          {},
                          {}};
    QCOMPARE(stations::matches(station, search), matches);
  }
};

QTEST_GUILESS_MAIN(StationTextTest)
#include "test_station_text.moc"
