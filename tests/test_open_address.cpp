// What the address field takes and refuses, and the recent addresses it offers.
#include <QtTest>

#include <sys/stat.h>

#include "stations/AddressCheck.h"
#include "stations/RecentAddresses.h"
#include "support/TestFiles.h"
#include "windows/stations/StationMessages.h"

// The cases call checkAddress and RecentAddresses directly, on files inside a temporary folder.
class OpenAddressTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private Q_SLOTS:
  // Makes the files the rows refer to: an mp3 and a Cyrillic-named playlist to accept, and a FIFO
  // to refuse. mkfifo returns 0 on success.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    putFile(dir_.filePath(QStringLiteral("song.mp3")), "ID3");
    putFile(dir_.filePath(QStringLiteral("список.m3u")), "#EXTM3U\n");
    QCOMPARE(::mkfifo(QFile::encodeName(dir_.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
  }

  // Each row pairs what was typed with the address that gets played. Blanks are trimmed, the
  // scheme is lowered, a missing scheme becomes http, and local paths or file URLs become the form
  // QUrl::fromLocalFile gives.
  void accepted_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("played");
    const QString folder = dir_.path();
    QTest::newRow("http") << "http://radio.example:8000/live"
                          << "http://radio.example:8000/live";
    QTest::newRow("https, blanks around") << "  https://radio.example/a.mp3 "
                                          << "https://radio.example/a.mp3";
    QTest::newRow("mms") << "mms://tv.example/channel"
                         << "mms://tv.example/channel";
    QTest::newRow("mmsh") << "mmsh://tv.example/channel"
                          << "mmsh://tv.example/channel";
    QTest::newRow("rtsp") << "rtsp://cam.example:554/stream1"
                          << "rtsp://cam.example:554/stream1";
    QTest::newRow("HLS") << "https://tv.example/live/index.m3u8"
                         << "https://tv.example/live/index.m3u8";
    QTest::newRow("playlist address") << "http://radio.example/listen.pls"
                                      << "http://radio.example/listen.pls";
    QTest::newRow("scheme in capitals") << "HTTP://radio.example/x"
                                        << "http://radio.example/x";
    QTest::newRow("no scheme: http") << "radio.example:8000/live"
                                     << "http://radio.example:8000/live";
    // The host comes out in its ASCII-compatible form and the path as percent-encoded UTF-8.
    QTest::newRow("Cyrillic host and path") << "http://радіо.укр/потік"
                                            << "http://xn--80ai4af6i.xn--j1amh/%D0%BF%D0%BE%D1%82%D1%96%D0%BA";
    QTest::newRow("local path") << folder + QStringLiteral("/song.mp3")
                                << QUrl::fromLocalFile(folder + QStringLiteral("/song.mp3")).toString();
    // FullyEncoded here because the Cyrillic file name must be percent-encoded, while the other
    // local rows are plain ASCII.
    QTest::newRow("local playlist, Cyrillic name")
        << folder + QStringLiteral("/список.m3u")
        << QUrl::fromLocalFile(folder + QStringLiteral("/список.m3u")).toString(QUrl::FullyEncoded);
    QTest::newRow("file address") << QUrl::fromLocalFile(folder + QStringLiteral("/song.mp3")).toString()
                                  << QUrl::fromLocalFile(folder + QStringLiteral("/song.mp3")).toString();
    // A file URL naming localhost plays as the same address as one with no host.
    QTest::newRow("file address on localhost")
        << QStringLiteral("file://localhost") + folder + QStringLiteral("/song.mp3")
        << QUrl::fromLocalFile(folder + QStringLiteral("/song.mp3")).toString();
  }
  void accepted() {
    QFETCH(QString, typed);
    QFETCH(QString, played);
    const stations::CheckedAddress checked = stations::checkAddress(typed);
    QVERIFY2(checked.ok(), qPrintable(addressProblemText(checked)));
    QCOMPARE(checked.address, played);
  }

  // Each refusal names its reason, and gives nothing to play.
  void refused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << ""
                           << "Введіть адресу";
    QTest::newRow("blank") << " \t "
                           << "Введіть адресу";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "«javascript:» не підтримуються";
    QTest::newRow("data") << "data:audio/mp3;base64,AAAA"
                          << "«data:» не підтримуються";
    QTest::newRow("ftp") << "ftp://files.example/a.mp3"
                         << "«ftp:» не підтримуються";
    QTest::newRow("smb") << "smb://host/share/a.mp3"
                         << "«smb:» не підтримуються";
    QTest::newRow("no host") << "http:///live"
                             << "Неправильна адреса";
    // A port far above 65535 cannot be valid.
    QTest::newRow("bad port") << "http://radio.example:99999999/"
                              << "Неправильна адреса";
    QTest::newRow("space in host") << "http://radio example/"
                                   << "Неправильна адреса";
    QTest::newRow("line break") << "http://radio.example/a\nb"
                                << "керівні символи";
    // The NUL is added as QChar(0) because inside a string literal it would end the literal.
    QTest::newRow("NUL") << QStringLiteral("http://radio.example/a") + QChar(0) << "керівні символи";
    QTest::newRow("escape") << "http://radio.example/\x1b[2J"
                            << "керівні символи";
    // Only a regular file is accepted: a folder, a FIFO and a device all get "Це не файл".
    QTest::newRow("missing file") << dir_.path() + QStringLiteral("/nothing.mp3") << "Файл не знайдено";
    QTest::newRow("a folder") << dir_.path() << "Це не файл";
    QTest::newRow("a FIFO") << dir_.filePath(QStringLiteral("fifo")) << "Це не файл";
    QTest::newRow("a device") << "file:///dev/zero"
                              << "Це не файл";
    QTest::newRow("remote file address") << "file://server.example/a.mp3"
                                         << "Неправильна адреса файлу";
    // Base 21 characters plus 2030 gives 2051 ASCII characters, over the limit as typed.
    QTest::newRow("too long") << QStringLiteral("http://radio.example/") + QString(2030, u'a') << "Адреса задовга";
    // Only 421 characters as typed, but each ї is two UTF-8 bytes that percent-encode to six
    // characters, so 400 of them become 2400 plus the base.
    QTest::newRow("too long once encoded")
        << QStringLiteral("http://radio.example/") + QString(400, u'ї') << "Адреса задовга";
  }
  void refused() {
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    const stations::CheckedAddress checked = stations::checkAddress(typed);
    QVERIFY(!checked.ok());
    QVERIFY2(addressProblemText(checked).contains(reason), qPrintable(addressProblemText(checked)));
    QVERIFY(checked.address.isEmpty());
  }

  // The 21-character ASCII base plus padding gives exactly kMaxAddressBytes, which is accepted,
  // while one more byte is refused, so the limit is inclusive.
  void longestAddressFits() {
    const QString base = QStringLiteral("http://radio.example/");
    const QString longest = base + QString(stations::kMaxAddressBytes - base.size(), u'a');
    QVERIFY(stations::checkAddress(longest).ok());
    QVERIFY(!stations::checkAddress(longest + u'a').ok());
  }

  // Remembers 0 to 24, then 10 again. The list stays at kMaxCount, 10 moves to the front without a
  // copy, and 24 follows it. The inner block ends the first instance before a second one reads the
  // same file back.
  void recentAreNewestFirstWithoutDuplicatesAndKept() {
    const QString file = dir_.filePath(QStringLiteral("recent.m3u"));
    {
      stations::RecentAddresses recent(file);
      for (int i = 0; i < 25; ++i) QVERIFY(recent.remember(QStringLiteral("http://r.example/%1").arg(i)));
      QVERIFY(recent.remember(QStringLiteral("http://r.example/10")));
      QCOMPARE(recent.list().size(), stations::RecentAddresses::kMaxCount);
      QCOMPARE(recent.list().first(), QStringLiteral("http://r.example/10"));
      QCOMPARE(recent.list().count(QStringLiteral("http://r.example/10")), 1);
    }
    const stations::RecentAddresses again(file);
    QCOMPARE(again.list().first(), QStringLiteral("http://r.example/10"));
    QCOMPARE(again.list().at(1), QStringLiteral("http://r.example/24"));
    QCOMPARE(again.list().size(), stations::RecentAddresses::kMaxCount);
  }

  // A file someone else wrote: junk lines are skipped, a FIFO is neither read nor replaced.
  void recentFromAForeignFile() {
    const QString file = dir_.filePath(QStringLiteral("foreign.m3u"));
    putFile(file,
            "#EXTM3U\r\nhttp://a.example/1\r\n\r\nhttp://a.example/\x01x\r\n#EXTINF:-1,x\r\nhttp://a.example/1\r\n");
    QCOMPARE(stations::RecentAddresses(file).list(), QStringList{QStringLiteral("http://a.example/1")});

    const QString fifo = dir_.filePath(QStringLiteral("fifo.m3u"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    stations::RecentAddresses recent(fifo);
    QVERIFY(recent.list().isEmpty());
    // Against a FIFO, remember() returns false and leaves the FIFO in place, yet the address still
    // joins the list in memory.
    QVERIFY(!recent.remember(QStringLiteral("http://a.example/2")));
    QCOMPARE(recent.list(), QStringList{QStringLiteral("http://a.example/2")});
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
  }
};

// GUI-less main, since no case here touches a widget.
QTEST_GUILESS_MAIN(OpenAddressTest)
#include "test_open_address.moc"
