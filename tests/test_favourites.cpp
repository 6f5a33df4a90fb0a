// The favourites file: kept as extended M3U across runs, every change saved at once,
// imports that keep only playable entries, and files that are not what they should be.
#include <QtTest>

#include <QLocalServer>

#include <sys/stat.h>
#include <unistd.h>

#include "stations/Favourites.h"
#include "support/TestFiles.h"

using stations::AddressFault;
using stations::Favourite;
using stations::Favourites;
using Faults = QList<AddressFault>;
Q_DECLARE_METATYPE(AddressFault)

namespace {

// Collects the favourites' names in list order, so a single QCOMPARE can check both which entries
// exist and how they are ordered.
QStringList names(const Favourites& favourites) {
  QStringList found;
  for (const Favourite& favourite : favourites.list()) found << favourite.name;
  return found;
}

}  // namespace

class FavouritesTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Holds the special files made once in initTestCase (a song, a folder, a FIFO, a link to
  // /dev/zero and a socket), which imported playlists point at through "%M".
  QTemporaryDir media_;  // what imported playlists point at
  // Kept as a member because the socket file in media_ exists only while this server is listening,
  // which must last for every test that imports it.
  QLocalServer socket_;
  QString file_;

 private Q_SLOTS:
  // Runs once for the whole class, so the media entries are shared by every test and every data
  // row.
  void initTestCase() {
    QVERIFY(media_.isValid());
    putFile(media_.filePath(QStringLiteral("song.mp3")), "ID3");
    QVERIFY(QDir(media_.path()).mkdir(QStringLiteral("folder")));
    // Creates a FIFO, which is not a regular file, for the notAFile row and for the
    // unreadable-source check in importOfWhatIsNoPlaylist.
    QCOMPARE(::mkfifo(QFile::encodeName(media_.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    QCOMPARE(::symlink("/dev/zero", QFile::encodeName(media_.filePath(QStringLiteral("zero"))).constData()), 0);
    // Listening creates a socket file at this path, the last of the non-regular entries the import
    // must refuse.
    QVERIFY(socket_.listen(media_.filePath(QStringLiteral("socket"))));
  }

  void init() {
    // Each test function gets its own favourites file, but every row of a data-driven test shares
    // one name, so the old file must be removed before each row.
    file_ = dir_.filePath(QStringLiteral("favourites-%1.m3u").arg(QLatin1String(QTest::currentTestFunction())));
    QFile::remove(file_);
  }

  void changesAreKeptAcrossRuns() {
    {
      // The inner scope destroys this object before the file is read back, so the reload below
      // sees only what was written to disk.
      Favourites favourites(file_);
      favourites.add({QStringLiteral("Радіо \"Промінь\", Київ"), QStringLiteral("http://a.example/1"),
                      QStringLiteral("http://a.example/logo.png")});
      favourites.add({QStringLiteral("Другий"), QStringLiteral("http://a.example/2"), {}});
      favourites.add({QStringLiteral("Третій"), QStringLiteral("rtsp://a.example/3"), {}});
      // Its address repeats the second entry's, so it is not added, and the list stays at three:
      // Радіо…, Другий, Третій.
      favourites.add({QStringLiteral("Той самий"), QStringLiteral("http://a.example/2"), {}});  // already there
      // Renames Другий, and the reload expects the surrounding spaces trimmed.
      favourites.rename(1, QStringLiteral("  Перейменований  "));
      favourites.rename(2, QStringLiteral("   "));  // a blank name keeps the old one
      favourites.move(2, 0);
      QVERIFY(favourites.saved());
    }
    const QByteArray bytes = fileBytes(file_);
    QVERIFY(bytes.startsWith("#EXTM3U\n"));
    QVERIFY(bytes.contains("tvg-logo=\"http://a.example/logo.png\""));
    Favourites again(file_);
    QCOMPARE(names(again), (QStringList{QStringLiteral("Третій"), QStringLiteral("Радіо \"Промінь\", Київ"),
                                        QStringLiteral("Перейменований")}));
    QCOMPARE(again.list().at(1).logo, QStringLiteral("http://a.example/logo.png"));
    // The removal is not followed by any explicit save, yet a fresh Favourites on the same file
    // already lacks the entry, so the change must be written at once.
    again.remove(0);
    QCOMPARE(names(Favourites(file_)),
             (QStringList{QStringLiteral("Радіо \"Промінь\", Київ"), QStringLiteral("Перейменований")}));
  }

  // The headers a stream needs are kept as #EXTVLCOPT lines, which other players read
  // too, and come back at the next run; an import keeps them from either form a
  // playlist uses. Values that could break a request are not kept.
  void keepsStreamHeaders() {
    {
      Favourites favourites(file_);
      favourites.add({QStringLiteral("ТБ"),
                      QStringLiteral("http://a.example/tv.m3u8"),
                      {},
                      QStringLiteral("Mozilla/5.0 (X11)"),
                      QStringLiteral("https://r.example/")});
      favourites.add({QStringLiteral("Hostile"),
                      QStringLiteral("http://a.example/h"),
                      {},
                      QStringLiteral("A\r\nX-Evil: 1"),
                      QStringLiteral("javascript:alert(1)")});
      QCOMPARE(favourites.importPlaylist("#EXTM3U\n#EXTINF:-1 http-user-agent=\"Imported/1\" "
                                         "http-referrer=\"http://i.example/\",I\nhttp://a.example/i\n"
                                         "#EXTINF:-1,J\n#EXTVLCOPT:http-user-agent=Line/2\nhttp://a.example/j\n"),
               2);
      QVERIFY(favourites.saved());
    }
    const QByteArray bytes = fileBytes(file_);
    // In the saved form, headers follow the EXTINF line with the referrer before the user agent.
    // The file contents are passed as the failure message so a mismatch shows the whole file.
    QVERIFY2(bytes.contains("#EXTINF:-1,ТБ\n#EXTVLCOPT:http-referrer=https://r.example/\n"
                            "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11)\nhttp://a.example/tv.m3u8\n"),
             bytes.constData());
    // The CR/LF user agent and the javascript referrer are both dropped, so the entry is written
    // with no option lines at all.
    QVERIFY(bytes.contains("#EXTINF:-1,Hostile\nhttp://a.example/h\n"));
    const Favourites again(file_);
    QCOMPARE(again.list().size(), 4);
    QCOMPARE(again.list().at(0).userAgent, QStringLiteral("Mozilla/5.0 (X11)"));
    QCOMPARE(again.list().at(0).referrer, QStringLiteral("https://r.example/"));
    QVERIFY(again.list().at(1).userAgent.isEmpty() && again.list().at(1).referrer.isEmpty());
    QCOMPARE(again.list().at(2).userAgent, QStringLiteral("Imported/1"));
    QCOMPARE(again.list().at(2).referrer, QStringLiteral("http://i.example/"));
    QCOMPARE(again.list().at(3).userAgent, QStringLiteral("Line/2"));
    // The exported playlist must be byte-for-byte what was saved, so a reload followed by an
    // export loses nothing.
    QCOMPARE(again.playlist(), bytes);
  }

  void importKeepsPlayableNewEntries() {
    Favourites favourites(file_);
    favourites.add({QStringLiteral("Є вже"), QStringLiteral("http://a.example/1"), {}});
    const QByteArray playlist =
        "#EXTM3U\r\n"
        "#EXTINF:-1 tvg-logo=\"javascript:alert(1)\",Перший <b>жирний</b>\r\nhttp://a.example/1\r\n"
        "#EXTINF:-1,Новий\r\nhttps://b.example/live.m3u8\r\n"
        "#EXTINF:-1,Скрипт\r\njavascript:alert(1)\r\n"
        "#EXTINF:-1,Дані\r\ndata:audio/mp3;base64,AAAA\r\n"
        "#EXTINF:-1,FTP\r\nftp://c.example/a.mp3\r\n"
        "#EXTINF:-1,Камера\r\nrtsp://d.example/cam\r\n"
        "#EXTINF:-1,\xff\xfe\x01\r\nmms://e.example/tv\r\n";
    // Of the seven entries, the first repeats an existing address, and the javascript, data and
    // ftp entries are refused. Новий, Камера and the mms entry remain, which makes 3.
    QCOMPARE(favourites.importPlaylist(playlist), 3);
    QCOMPARE(names(favourites).mid(1, 2), (QStringList{QStringLiteral("Новий"), QStringLiteral("Камера")}));
    // The name made of bad bytes still gives an entry, but the control character 1 must not reach
    // the stored name.
    QVERIFY(!names(favourites).at(3).contains(QChar(1)));
    // A page that is not a playlist adds nothing, and the list is left untouched.
    QCOMPARE(favourites.importPlaylist("<html><body>not a playlist</body></html>"), 0);
    // Reloading the file gives the same list as memory, so an import is saved just like add.
    QCOMPARE(Favourites(file_).list(), favourites.list());
  }

  // Imported playlists meet the rules of the address field: what is added, what is
  // skipped and why. "%M" stands for the folder the playlist and its media are in.
  void importedFiles_data() {
    // Each row gives a playlist, the addresses it should add in order, the faults it should report
    // in order, and the number of entries already present or repeated.
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<QStringList>("added");  // addresses
    QTest::addColumn<Faults>("refused");
    QTest::addColumn<int>("duplicates");
    const QByteArray ok = "http://a.example/";
    // The first entry has an EXTINF line and the rest are bare addresses; all five network schemes
    // are accepted.
    QTest::newRow("network streams") << QByteArray(
                                            "#EXTM3U\n#EXTINF:-1,A\nhttp://a.example/1\nhttps://a.example/2\n"
                                            "mms://a.example/3\nmmsh://a.example/4\nrtsp://a.example/5\n")
                                     << QStringList{QStringLiteral("http://a.example/1"),
                                                    QStringLiteral("https://a.example/2"),
                                                    QStringLiteral("mms://a.example/3"),
                                                    QStringLiteral("mmsh://a.example/4"),
                                                    QStringLiteral("rtsp://a.example/5")}
                                     << Faults{} << 0;
    // All five are local but not regular files, so each gives notAFile. A file URL with the host
    // localhost counts as local here, not as remoteFile.
    QTest::newRow("FIFO, device, socket, folder")
        << QByteArray("#EXTM3U\nfile://%M/fifo\n%M/zero\n/dev/null\n%M/socket\nfile://localhost%M/folder\n")
        << QStringList{} << Faults(5, AddressFault::notAFile) << 0;
    QTest::newRow("missing file") << QByteArray("#EXTM3U\n%M/gone.mp3\n") << QStringList{}
                                  << Faults{AddressFault::fileMissing} << 0;
    // A file URL with any other host is refused as remoteFile before the disk is looked at.
    QTest::newRow("a file on another machine") << QByteArray("#EXTM3U\nfile://server.example/share/a.mp3\n")
                                               << QStringList{} << Faults{AddressFault::remoteFile} << 0;
    QTest::newRow("unsafe schemes") << QByteArray(
                                           "#EXTM3U\njavascript:alert(1)\ndata:audio/mp3;base64,AAAA\n"
                                           "smb://host/share/a.mp3\nftp://a.example/a.mp3\nvlc://quit\n")
                                    << QStringList{} << Faults(5, AddressFault::unsupportedScheme) << 0;
    QTest::newRow("control characters") << QByteArray("#EXTM3U\nhttp://a.example/\x1b[2J\n") << QStringList{}
                                        << Faults{AddressFault::controlCharacters} << 0;
    QTest::newRow("1 MB address, one byte past the bound once encoded")
        << QByteArray("#EXTM3U\n") + ok + QByteArray(1000000, 'a') + "\n" + ok + QByteArray(2047 - 17 - 5, 'b') +
               "%D1%97\n" + ok + QByteArray(2047 - 17, 'c') + "\n"
        << QStringList{QString::fromLatin1(ok + QByteArray(2047 - 17, 'c'))}
        << Faults{AddressFault::tooLong, AddressFault::tooLong} << 0;
    QTest::newRow("local files, by path, address and beside the playlist")
        << QByteArray("#EXTM3U\n#EXTINF:-1,Пісня\nsong.mp3\n%M/song.mp3\nfile://%M/song.mp3\n../nowhere/song.mp3\n")
        << QStringList{QStringLiteral("file://%M/song.mp3")} << Faults{AddressFault::fileMissing} << 2;
    // old.example is already in the list, and the HTTP line differs only in the case of its
    // scheme; both count as duplicates, giving 2.
    QTest::newRow("already there, and twice")
        << QByteArray("#EXTM3U\nhttp://old.example/\nhttp://a.example/1\nHTTP://a.example/1\n")
        << QStringList{QStringLiteral("http://a.example/1")} << Faults{} << 2;
  }
  void importedFiles() {
    QFETCH(QByteArray, playlist);
    QFETCH(QStringList, added);
    QFETCH(Faults, refused);
    QFETCH(int, duplicates);
    // The playlist is bytes, so the folder is encoded the same way before "%M" is replaced. The
    // expected addresses use the QString path instead.
    const QByteArray folder = QFile::encodeName(media_.path());
    const QString path = media_.filePath(QStringLiteral("import.m3u"));
    putFile(path, playlist.replace("%M", folder));
    Favourites favourites(file_);
    favourites.add({QStringLiteral("Є вже"), QStringLiteral("http://old.example/"), {}});

    // Reading and applying are separate steps: readImport turns the file into a batch, and import
    // adds what passes, reporting added, refused and duplicates.
    const stations::ImportOutcome outcome = favourites.import(stations::readImport(path));
    QCOMPARE(outcome.refused, refused);
    QCOMPARE(outcome.duplicates, duplicates);
    QCOMPARE(outcome.added, int(added.size()));
    QStringList addresses;
    // Reads back through a fresh object, so only what was saved is compared.
    for (const Favourite& favourite : Favourites(file_).list().mid(1)) addresses << favourite.url;
    QCOMPARE(addresses, added.replaceInStrings(QStringLiteral("%M"), media_.path()));
  }

  void importOfWhatIsNoPlaylist() {
    const QString html = dir_.filePath(QStringLiteral("page.m3u"));
    putFile(html, "<html><body>not a playlist</body></html>");
    // A FIFO and a missing file are both reported as unreadable rather than as an empty playlist;
    // opening the FIFO must not block the test.
    QCOMPARE(stations::readImport(html).source, stations::ImportBatch::Source::notPlaylist);
    QCOMPARE(stations::readImport(media_.filePath(QStringLiteral("fifo"))).source,
             stations::ImportBatch::Source::unreadable);
    QCOMPARE(stations::readImport(media_.filePath(QStringLiteral("nothing.m3u"))).source,
             stations::ImportBatch::Source::unreadable);
  }

  // The directory's station id goes with the favourite through every change and
  // every run, and through an export and an import; what is not an id is dropped.
  void stationIdIsKept() {
    const QString id = QStringLiteral("9617a958-0601-11e8-ae97-52543be04c81");
    {
      Favourites favourites(file_);
      favourites.add({.name = QStringLiteral("Roks"), .url = QStringLiteral("http://a.example/roks"), .stationId = id});
      favourites.add({.name = QStringLiteral("Інше"),
                      .url = QStringLiteral("http://a.example/2"),
                      .stationId = QStringLiteral("../x\" y")});
      favourites.rename(0, QStringLiteral("Радіо Рокс"));
      // Moves the renamed Roks entry to index 1, so its id must survive the rename, the move and
      // the reload together.
      favourites.move(0, 1);
    }
    QVERIFY(fileBytes(file_).contains("radio-browser-uuid=\"" + id.toLatin1() + "\""));
    const Favourites again(file_);
    QCOMPARE(again.list().at(1), (Favourite{.name = QStringLiteral("Радіо Рокс"),
                                            .url = QStringLiteral("http://a.example/roks"),
                                            .stationId = id}));
    QVERIFY(again.list().at(0).stationId.isEmpty());

    Favourites other(dir_.filePath(QStringLiteral("other.m3u")));
    // Checks the exported bytes directly rather than a file, so the id must survive export and
    // import as well as saving.
    QCOMPARE(other.import(stations::checkImport(again.playlist(), QString())).added, 2);
    QCOMPARE(other.list().at(1).stationId, id);
  }

  // A full list takes no more, and says so: the page never reports an add that did not happen.
  void fullListTakesNoMore() {
    QByteArray m3u = "#EXTM3U\n";
    // kMaxCount distinct addresses fill the list exactly.
    for (int i = 0; i < Favourites::kMaxCount; ++i) m3u += "http://a.example/" + QByteArray::number(i) + '\n';
    Favourites favourites(file_);
    QCOMPARE(favourites.importPlaylist(m3u), Favourites::kMaxCount);
    const stations::AddOutcome outcome =
        favourites.add({QStringLiteral("Ще одна"), QStringLiteral("http://b.example/")});
    QCOMPARE(outcome.result, stations::AddOutcome::Result::full);
    QCOMPARE(favourites.list().size(), Favourites::kMaxCount);
    // Even when the list is full, an address already in it is reported as a duplicate, not as
    // full.
    QCOMPARE(favourites.add({QStringLiteral("Та сама"), QStringLiteral("http://a.example/7")}).result,
             stations::AddOutcome::Result::duplicate);
  }

  // Adding, and a favourites file edited by hand, meet the same rules; a local file
  // that is not there now stays a favourite (its disk may come back).
  void addAndLoadFollowTheRules() {
    Favourites favourites(file_);
    const QString huge = QStringLiteral("http://a.example/") + QString(1000000, u'a');
    QCOMPARE(favourites.add({QStringLiteral("Огром"), huge, {}}).checked.fault, AddressFault::tooLong);
    QCOMPARE(favourites.add({QStringLiteral("Скрипт"), QStringLiteral("javascript:alert(1)"), {}}).checked.fault,
             AddressFault::unsupportedScheme);
    QCOMPARE(favourites.add({QStringLiteral("Чужий"), QStringLiteral("file://host/a.mp3"), {}}).checked.fault,
             AddressFault::remoteFile);
    QVERIFY(favourites.list().isEmpty());

    putFile(file_,
            "#EXTM3U\n" + huge.toLatin1() + "\nsmb://host/a.mp3\nfile:///mnt/usb/gone.mp3\nhttp://a.example/1\n");
    // With no EXTINF name, the address itself is used as the name.
    QCOMPARE(names(Favourites(file_)),
             (QStringList{QStringLiteral("file:///mnt/usb/gone.mp3"), QStringLiteral("http://a.example/1")}));
  }

  // A change that cannot be saved stays for this run, and says so.
  void unsavedChangeIsKeptInMemory() {
    // The folder does not exist, so saving fails; the entry still stays in the list, and saved()
    // reports false.
    Favourites favourites(dir_.filePath(QStringLiteral("no-such-folder/favourites.m3u")));
    favourites.add({QStringLiteral("Один"), QStringLiteral("http://a.example/1"), {}});
    QVERIFY(!favourites.saved());
    QCOMPARE(names(favourites), QStringList{QStringLiteral("Один")});
  }

  // What may stand in place of the file: read as no favourites, never written over.
  void hostileFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("huge file") << "huge";
    QTest::newRow("link to a device") << "device link";
    QTest::newRow("folder") << "folder";
  }
  void hostileFiles() {
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(file_);
    if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    // 3 << 20 gives a file of just over 3 MiB, nearly all of it '#'.
    if (kind == QLatin1String("huge")) putFile(file_, "#EXTM3U\n" + QByteArray(3 << 20, '#'));
    if (kind == QLatin1String("device link")) QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(file_));
    // The size before loading is recorded so the test can show that the failed add did not write
    // over whatever stands at the path.
    const qint64 sizeBefore = QFileInfo(file_).size();

    Favourites favourites(file_);
    QVERIFY(favourites.list().isEmpty());
    QVERIFY(!favourites.readable());
    favourites.add({QStringLiteral("Один"), QStringLiteral("http://a.example/1"), {}});
    QVERIFY(!favourites.saved());
    QCOMPARE(QFileInfo(file_).size(), sizeBefore);
    // The link must still point at /dev/zero, not be replaced by a regular file.
    if (kind == QLatin1String("device link")) QCOMPARE(QFileInfo(file_).symLinkTarget(), QStringLiteral("/dev/zero"));
  }

  void invalidUtf8IsReadAndRepaired() {
    // A stray 0xff inside the name and spaces around the address.
    putFile(file_, "#EXTM3U\n#EXTINF:-1,\xd0\xa0\xd0\xb0\xff\xd0\xb4\n http://a.example/1 \n");
    Favourites favourites(file_);
    QVERIFY(favourites.readable());
    // The bad byte becomes U+FFFD and the letters on either side are kept, so the file stays
    // readable.
    QCOMPARE(names(favourites), QStringList{QStringLiteral("Ра\uFFFDд")});
    QCOMPARE(favourites.list().first().url, QStringLiteral("http://a.example/1"));
  }

  void linkToAFileIsWrittenThrough() {
    const QString target = dir_.filePath(QStringLiteral("real.m3u"));
    putFile(target, "#EXTM3U\n");
    // Unlike the link to a device in hostileFiles, a link to a regular file is accepted.
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file_).constData()), 0);
    Favourites(file_).add({QStringLiteral("Один"), QStringLiteral("http://a.example/1"), {}});
    QVERIFY(QFileInfo(file_).isSymLink());
    // The save goes through the link into the target, and the link itself stays a link.
    QVERIFY(fileBytes(target).contains("http://a.example/1"));
  }
};

// The test uses no widgets, so it runs without a GUI application.
QTEST_GUILESS_MAIN(FavouritesTest)
#include "test_favourites.moc"
