// Extended M3U: reading what iptv-org and hand-edited files hold, telling a playlist
// from anything else, and writing files that read back the same; the user agent and
// referrer an entry names, cleaned.
#include <QtTest>

#include "stations/EntryHeaders.h"
#include "stations/ExtM3u.h"

using stations::M3uEntry;
using Attributes = QHash<QString, QString>;
using Options = QHash<QString, QString>;
using Entries = QList<M3uEntry>;

// Each M3uEntry is built in the order name, url, attributes, options, and options may be left out.
// parseM3u takes the bytes and a cap on the entry count, and returns nullopt when the input is not
// a playlist. writeM3u gives bytes back, and headersOf reads an entry's user agent and referrer.
class ExtM3uTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void parses_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entries>("entries");
    const QString a = QStringLiteral("http://a.example/live.m3u8");
    const QString b = QStringLiteral("https://b.example/tv");
    // The header's own attribute (x-tvg-url) goes into no entry. The name is what follows the
    // attributes' closing comma.
    QTest::newRow("iptv-org entry")
        << QByteArray(
               "#EXTM3U x-tvg-url=\"g.xml\"\n#EXTINF:-1 tvg-id=\"One.ua\" tvg-logo=\"https://l.example/1.png\" "
               "group-title=\"News\",Перший (1080p)\nhttp://a.example/live.m3u8\n")
        << Entries{{QStringLiteral("Перший (1080p)"), a,
                    Attributes{{QStringLiteral("tvg-id"), QStringLiteral("One.ua")},
                               {QStringLiteral("tvg-logo"), QStringLiteral("https://l.example/1.png")},
                               {QStringLiteral("group-title"), QStringLiteral("News")}}}};
    // A comma inside a quoted value does not end the attributes. Once the name starts, its own
    // commas and double quotes stay as they are.
    QTest::newRow("commas and quotes: in a quoted value, in the name")
        << QByteArray(
               "#EXTM3U\n#EXTINF:-1 group-title=\"News, Kyiv\",Name, with \"quotes\", and commas\n"
               "http://a.example/live.m3u8\n")
        << Entries{{QStringLiteral("Name, with \"quotes\", and commas"), a,
                    Attributes{{QStringLiteral("group-title"), QStringLiteral("News, Kyiv")}}}};
    // An unquoted value ends at the comma. A positive duration such as 120 is read the same as -1,
    // and an entry with no attributes gets an empty hash.
    QTest::newRow("unquoted value, plain duration, no attributes")
        << QByteArray(
               "#EXTM3U\n#EXTINF:-1 tvg-id=x,X\nhttp://a.example/live.m3u8\n#EXTINF:120,Y\n"
               "https://b.example/tv\n")
        << Entries{{QStringLiteral("X"), a, Attributes{{QStringLiteral("tvg-id"), QStringLiteral("x")}}},
                   {QStringLiteral("Y"), b, Attributes{}}};
    // The BOM is dropped, CR LF ends lines like LF, and blank lines are skipped. The #EXTVLCOPT
    // line between #EXTINF and the address belongs to that entry.
    QTest::newRow("CR LF, BOM, blank lines, other comments")
        << QByteArray(
               "\xEF\xBB\xBF#EXTM3U\r\n\r\n#EXTINF:-1,X\r\n#EXTVLCOPT:http-referrer=r\r\n"
               "http://a.example/live.m3u8\r\n\r\n")
        << Entries{
               {QStringLiteral("X"), a, Attributes{}, Options{{QStringLiteral("http-referrer"), QStringLiteral("r")}}}};
    // Option keys are lower-cased ("HTTP-Referrer" becomes "http-referrer"). Values lose their
    // outer spaces but keep later '=' signs, because the split is at the first '='. Y gets none of
    // X's options.
    QTest::newRow("iptv-org #EXTVLCOPT lines, one entry's only")
        << QByteArray(
               "#EXTM3U\n#EXTINF:-1 tvg-id=\"x\",X\n#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux) a=b\n"
               "#EXTVLCOPT:HTTP-Referrer= https://r.example/p?q=1 \nhttp://a.example/live.m3u8\n#EXTINF:-1,Y\n"
               "https://b.example/tv\n")
        << Entries{{QStringLiteral("X"), a, Attributes{{QStringLiteral("tvg-id"), QStringLiteral("x")}},
                    Options{{QStringLiteral("http-user-agent"), QStringLiteral("Mozilla/5.0 (X11; Linux) a=b")},
                            {QStringLiteral("http-referrer"), QStringLiteral("https://r.example/p?q=1")}}},
                   {QStringLiteral("Y"), b, Attributes{}}};
    // Options read before #EXTINF still attach to the next entry. An empty key, a key with a space
    // and a line with no '=' are each skipped.
    QTest::newRow("#EXTVLCOPT before #EXTINF; keyless and bad-key lines skipped")
        << QByteArray(
               "#EXTM3U\n#EXTVLCOPT:http-user-agent=UA\n#EXTVLCOPT:=x\n#EXTVLCOPT:bad key=x\n#EXTVLCOPT:novalue\n"
               "#EXTINF:-1,X\nhttp://a.example/live.m3u8\n")
        << Entries{{QStringLiteral("X"), a, Attributes{},
                    Options{{QStringLiteral("http-user-agent"), QStringLiteral("UA")}}}};
    // The header is optional. A bare address makes an entry with a null name, and a missing final
    // newline still ends the last entry.
    QTest::newRow("no #EXTM3U header, bare addresses")
        << QByteArray("http://a.example/live.m3u8\n#EXTINF:-1,Y\nhttps://b.example/tv")
        << Entries{{QString(), a, Attributes{}}, {QStringLiteral("Y"), b, Attributes{}}};
    // \xff and the lone \xc3 before '(' each become one U+FFFD. The rest of the line survives.
    QTest::newRow("invalid UTF-8 becomes U+FFFD")
        << QByteArray("#EXTM3U\n#EXTINF:-1 group-title=\"G\xff\",Bad\xc3(\nhttp://a.example/live.m3u8\n")
        << Entries{{QStringLiteral("Bad\uFFFD("), a,
                    Attributes{{QStringLiteral("group-title"), QStringLiteral("G\uFFFD")}}}};
    // #EXTGRP fills group-title.
    QTest::newRow("#EXTGRP as the group")
        << QByteArray("#EXTM3U\n#EXTINF:-1,X\n#EXTGRP:Music\nhttp://a.example/live.m3u8\n")
        << Entries{{QStringLiteral("X"), a, Attributes{{QStringLiteral("group-title"), QStringLiteral("Music")}}}};
    // An unclosed quote runs to the end of the line and swallows the comma, so the name is empty
    // and the value holds "x,Name". The upper-case key is stored lower-cased.
    QTest::newRow("unterminated quote, upper-case key")
        << QByteArray("#EXTM3U\n#EXTINF:-1 TVG-ID=\"x,Name\nhttp://a.example/live.m3u8\n")
        << Entries{{QString(), a, Attributes{{QStringLiteral("tvg-id"), QStringLiteral("x,Name")}}}};
    // A header with no entries is a valid, empty playlist, unlike the inputs refused below, which
    // give nullopt.
    QTest::newRow("header only") << QByteArray("#EXTM3U\n") << Entries{};
  }
  // The cap of 100 is well above every row's entry count. Fields are compared one at a time so
  // that a failure names the field that differs.
  void parses() {
    QFETCH(QByteArray, bytes);
    QFETCH(Entries, entries);
    const std::optional<Entries> parsed = stations::parseM3u(bytes, 100);
    QVERIFY(parsed);
    QCOMPARE(parsed->size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
      QCOMPARE(parsed->at(i).name, entries[i].name);
      QCOMPARE(parsed->at(i).url, entries[i].url);
      QCOMPARE(parsed->at(i).attributes, entries[i].attributes);
      QCOMPARE(parsed->at(i).options, entries[i].options);
    }
  }

  // An entry may carry any number of option lines: at most kMaxOptions are kept.
  void boundsTheOptions() {
    // This makes 10000 distinct keys, key0 to key9999, and then key0 once more.
    QByteArray bytes("#EXTM3U\n#EXTINF:-1,X\n");
    for (int i = 0; i < 10000; ++i) bytes += "#EXTVLCOPT:key" + QByteArray::number(i) + "=v\n";
    bytes += "#EXTVLCOPT:key0=last\nhttp://a.example/\n";
    const std::optional<Entries> parsed = stations::parseM3u(bytes, 10);
    QVERIFY(parsed && parsed->size() == 1);
    QCOMPARE(parsed->first().options.size(), stations::kMaxOptions);
    // The repeated key0 still takes the value "last" after the cap is reached. The cap limits how
    // many distinct keys are kept, while a key that is already kept is still updated. The 10
    // passed in caps entries and has no effect on this single entry.
    QCOMPARE(parsed->first().options.value(QStringLiteral("key0")), QStringLiteral("last"));
  }

  void refusesWhatIsNoPlaylist_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\r\n \n");
    QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>\n<html><body>Not found</body></html>");
    QTest::newRow("JSON") << QByteArray("[{\"name\":\"x\",\"url\":\"http://a.example/\"}]");
    // A single NUL byte refuses the whole input, even inside an otherwise valid playlist.
    QTest::newRow("NUL bytes") << QByteArray("#EXTM3U\n#EXTINF:-1,X\nhttp://a") + '\0' + QByteArray("b\n");
  }
  void refusesWhatIsNoPlaylist() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!stations::parseM3u(bytes, 100));
  }

  void stopsAtTheLimit() {
    QByteArray bytes("#EXTM3U\n");
    for (int i = 0; i < 1000; ++i)
      bytes += "#EXTINF:-1,S" + QByteArray::number(i) + "\nhttp://a.example/" + QByteArray::number(i) + "\n";
    // 1000 entries with a cap of 10 give the first ten in file order, S0 to S9, and not a refusal.
    const std::optional<Entries> parsed = stations::parseM3u(bytes, 10);
    QVERIFY(parsed);
    QCOMPARE(parsed->size(), 10);
    QCOMPARE(parsed->last().name, QStringLiteral("S9"));
  }

  void writes() {
    const Entries entries{
        {QStringLiteral("Радіо, \"Рок\""), QStringLiteral("http://a.example/r.mp3"),
         Attributes{{QStringLiteral("tvg-logo"), QStringLiteral("https://l.example/1.png")},
                    {QStringLiteral("group-title"), QStringLiteral("Music, Rock")}}},
        {QStringLiteral("Plain"), QStringLiteral("mms://b.example/tv"), Attributes{},
         Options{{QStringLiteral("http-user-agent"), QStringLiteral("Mozilla/5.0 (X11)")},
                 {QStringLiteral("http-referrer"), QStringLiteral("https://r.example/")}}},
    };
    // Every entry is written as #EXTINF:-1 followed by quoted attributes, then a comma and the
    // name with its commas and quotes as they are. Option lines follow, then the address. In both
    // hashes the keys come out alphabetically here, although they were given in another order.
    QCOMPARE(stations::writeM3u(entries),
             QByteArray("#EXTM3U\n"
                        "#EXTINF:-1 group-title=\"Music, Rock\" tvg-logo=\"https://l.example/1.png\","
                        "\xD0\xA0\xD0\xB0\xD0\xB4\xD1\x96\xD0\xBE, \"\xD0\xA0\xD0\xBE\xD0\xBA\"\n"
                        "http://a.example/r.mp3\n"
                        "#EXTINF:-1,Plain\n#EXTVLCOPT:http-referrer=https://r.example/\n"
                        "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11)\nmms://b.example/tv\n"));
    // Reading the written bytes back gives the same entries, options included.
    QCOMPARE(stations::parseM3u(stations::writeM3u(entries), 100), std::optional<Entries>(entries));
  }

  // Whatever the fields hold, the file keeps one entry per two lines: a line break or
  // a quote cannot start a new entry or end a value early.
  void writingCannotBreakLines() {
    const Entries entries{
        {QStringLiteral("A\n#EXTINF:-1,Injected\r\nhttp://evil.example/"), QStringLiteral("http://a.example/\nx"),
         Attributes{{QStringLiteral("group-title"), QStringLiteral("G\" tvg-logo=\"javascript:x")},
                    {QStringLiteral("bad key"), QStringLiteral("v")}},
         Options{{QStringLiteral("http-user-agent"), QStringLiteral("UA\nhttp://evil.example/\r\n#EXTVLCOPT:x=y")},
                 {QStringLiteral("bad key"), QStringLiteral("v")}}},
    };
    // CR and LF in a name, value or address each become one space, which is why "\r\n" turns into
    // two spaces. Double quotes inside an attribute value become single quotes, and keys
    // containing a space are dropped from attributes and options. One entry comes back.
    const std::optional<Entries> back = stations::parseM3u(stations::writeM3u(entries), 100);
    QVERIFY(back);
    QCOMPARE(back->size(), 1);
    QCOMPARE(back->first().name, QStringLiteral("A #EXTINF:-1,Injected  http://evil.example/"));
    QCOMPARE(back->first().attributes,
             (Attributes{{QStringLiteral("group-title"), QStringLiteral("G' tvg-logo='javascript:x")}}));
    QCOMPARE(back->first().options,
             (Options{{QStringLiteral("http-user-agent"), QStringLiteral("UA http://evil.example/  #EXTVLCOPT:x=y")}}));
    QCOMPARE(back->first().url, QStringLiteral("http://a.example/ x"));
  }

  // What a playlist's editor may put in the two headers. Line breaks, control
  // characters, text an HTTP header cannot carry, other schemes and overlong values
  // are dropped; an #EXTVLCOPT line wins over an #EXTINF attribute.
  void headersAreCleaned_data() {
    // extinf is appended after "#EXTINF:-1" and must begin with a space. An empty expected header
    // means headersOf dropped it.
    QTest::addColumn<QByteArray>("extinf");   // attributes on #EXTINF
    QTest::addColumn<QByteArray>("options");  // #EXTVLCOPT lines
    QTest::addColumn<QString>("userAgent");
    QTest::addColumn<QString>("referrer");
    QTest::newRow("iptv-org option lines")
        << QByteArray()
        << QByteArray("#EXTVLCOPT:http-user-agent=Mozilla/5.0 (Web0S)\n#EXTVLCOPT:http-referrer=https://r.example/")
        << "Mozilla/5.0 (Web0S)"
        << "https://r.example/";
    QTest::newRow("iptv-org attributes") << QByteArray(
                                                " http-user-agent=\"Lavf/58\" http-referrer=\"http://r.example/a b\"")
                                         << QByteArray() << "Lavf/58"
                                         << "http://r.example/a%20b";
    // The #EXTVLCOPT user agent beats the attribute one. The attribute spelling "http-referer" is
    // still read as the referrer.
    QTest::newRow("option over attribute, misspelt referer")
        << QByteArray(" http-user-agent=\"Attr\" http-referer=\"https://attr.example/\"")
        << QByteArray("#EXTVLCOPT:http-user-agent=Line") << "Line"
        << "https://attr.example/";
    QTest::newRow("runs of spaces") << QByteArray() << QByteArray("#EXTVLCOPT:http-user-agent=A    B") << "A B"
                                    << QString();
    // Runs of spaces collapse to one, but a tab drops the whole value.
    QTest::newRow("tab") << QByteArray() << QByteArray("#EXTVLCOPT:http-user-agent=A\tB") << QString() << QString();
    // The whole text stays one user agent. The later ":sout" and ":http-referrer" parts are
    // neither options nor a referrer.
    QTest::newRow("smuggled option stays in the value")
        << QByteArray() << QByteArray("#EXTVLCOPT:http-user-agent=A :sout=#file{dst=x} :http-referrer=http://e/")
        << "A :sout=#file{dst=x} :http-referrer=http://e/" << QString();
    QTest::newRow("control character") << QByteArray(" http-user-agent=\"A\x01B\"") << QByteArray() << QString()
                                       << QString();
    QTest::newRow("C1 control and line separator") << QByteArray(
                                                          " http-user-agent=\"A\xC2\x85"
                                                          "B\" http-referrer=\"https://r.example/\xE2\x80\xA8x\"")
                                                   << QByteArray() << QString() << QString();
    QTest::newRow("not ASCII") << QByteArray()
                               << QByteArray("#EXTVLCOPT:http-user-agent=\xD0\x90\xD0\xB3\xD0\xB5\xD0\xBD\xD1\x82")
                               << QString() << QString();
    // The referrer must be an absolute http or https address, so javascript: and the relative
    // "/watch" both give nothing.
    QTest::newRow("referrer not http") << QByteArray() << QByteArray("#EXTVLCOPT:http-referrer=javascript:alert(1)")
                                       << QString() << QString();
    QTest::newRow("referrer relative") << QByteArray() << QByteArray("#EXTVLCOPT:http-referrer=/watch") << QString()
                                       << QString();
    QTest::newRow("too long") << QByteArray()
                              << "#EXTVLCOPT:http-user-agent=" + QByteArray(stations::kMaxUserAgentChars + 1, 'a') +
                                     "\n#EXTVLCOPT:http-referrer=https://r.example/" + QByteArray(3000, 'p')
                              << QString() << QString();
    // A user agent of exactly kMaxUserAgentChars is kept, and one more character, in the row
    // above, drops it.
    QTest::newRow("longest agent") << QByteArray()
                                   << "#EXTVLCOPT:http-user-agent=" + QByteArray(stations::kMaxUserAgentChars, 'a')
                                   << QString(stations::kMaxUserAgentChars, u'a') << QString();
  }
  void headersAreCleaned() {
    QFETCH(QByteArray, extinf);
    QFETCH(QByteArray, options);
    QFETCH(QString, userAgent);
    QFETCH(QString, referrer);
    // An empty options value leaves a blank line before the address, which the parser skips.
    const std::optional<Entries> parsed =
        stations::parseM3u("#EXTM3U\n#EXTINF:-1" + extinf + ",X\n" + options + "\nhttp://a.example/\n", 10);
    QVERIFY(parsed && parsed->size() == 1);
    const stations::EntryHeaders headers = stations::headersOf(parsed->first());
    QCOMPARE(headers.userAgent, userAgent);
    QCOMPARE(headers.referrer, referrer);
  }
};

// The application is a QCoreApplication only, since these tests build no widgets.
QTEST_GUILESS_MAIN(ExtM3uTest)
#include "test_ext_m3u.moc"
