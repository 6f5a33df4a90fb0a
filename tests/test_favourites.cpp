// The favourites file: kept as extended M3U across runs, every change saved at once,
// imports that keep only playable entries, and files that are not what they should be.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "stations/Favourites.h"
#include "support/TestFiles.h"

using stations::Favourite;
using stations::Favourites;

namespace {

QStringList names(const Favourites& favourites) {
  QStringList found;
  for (const Favourite& favourite : favourites.list()) found << favourite.name;
  return found;
}

}  // namespace

class FavouritesTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QString file_;

 private Q_SLOTS:
  void init() {
    file_ = dir_.filePath(QStringLiteral("favourites-%1.m3u").arg(QLatin1String(QTest::currentTestFunction())));
    QFile::remove(file_);
  }

  void changesAreKeptAcrossRuns() {
    {
      Favourites favourites(file_);
      favourites.add({QStringLiteral("Радіо \"Промінь\", Київ"), QStringLiteral("http://a.example/1"),
                      QStringLiteral("http://a.example/logo.png")});
      favourites.add({QStringLiteral("Другий"), QStringLiteral("http://a.example/2"), {}});
      favourites.add({QStringLiteral("Третій"), QStringLiteral("rtsp://a.example/3"), {}});
      favourites.add({QStringLiteral("Той самий"), QStringLiteral("http://a.example/2"), {}});  // already there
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
    QVERIFY2(bytes.contains("#EXTINF:-1,ТБ\n#EXTVLCOPT:http-referrer=https://r.example/\n"
                            "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11)\nhttp://a.example/tv.m3u8\n"),
             bytes.constData());
    QVERIFY(bytes.contains("#EXTINF:-1,Hostile\nhttp://a.example/h\n"));
    const Favourites again(file_);
    QCOMPARE(again.list().size(), 4);
    QCOMPARE(again.list().at(0).userAgent, QStringLiteral("Mozilla/5.0 (X11)"));
    QCOMPARE(again.list().at(0).referrer, QStringLiteral("https://r.example/"));
    QVERIFY(again.list().at(1).userAgent.isEmpty() && again.list().at(1).referrer.isEmpty());
    QCOMPARE(again.list().at(2).userAgent, QStringLiteral("Imported/1"));
    QCOMPARE(again.list().at(2).referrer, QStringLiteral("http://i.example/"));
    QCOMPARE(again.list().at(3).userAgent, QStringLiteral("Line/2"));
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
    QCOMPARE(favourites.importPlaylist(playlist), 3);
    QCOMPARE(names(favourites).mid(1, 2), (QStringList{QStringLiteral("Новий"), QStringLiteral("Камера")}));
    QVERIFY(!names(favourites).at(3).contains(QChar(1)));
    QCOMPARE(favourites.importPlaylist("<html><body>not a playlist</body></html>"), 0);
    QCOMPARE(Favourites(file_).list(), favourites.list());
  }

  // A change that cannot be saved stays for this run, and says so.
  void unsavedChangeIsKeptInMemory() {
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
    if (kind == QLatin1String("huge")) putFile(file_, "#EXTM3U\n" + QByteArray(3 << 20, '#'));
    if (kind == QLatin1String("device link")) QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(file_));
    const qint64 sizeBefore = QFileInfo(file_).size();

    Favourites favourites(file_);
    QVERIFY(favourites.list().isEmpty());
    QVERIFY(!favourites.readable());
    favourites.add({QStringLiteral("Один"), QStringLiteral("http://a.example/1"), {}});
    QVERIFY(!favourites.saved());
    QCOMPARE(QFileInfo(file_).size(), sizeBefore);
    if (kind == QLatin1String("device link")) QCOMPARE(QFileInfo(file_).symLinkTarget(), QStringLiteral("/dev/zero"));
  }

  void invalidUtf8IsReadAndRepaired() {
    putFile(file_, "#EXTM3U\n#EXTINF:-1,\xd0\xa0\xd0\xb0\xff\xd0\xb4\n http://a.example/1 \n");
    Favourites favourites(file_);
    QVERIFY(favourites.readable());
    QCOMPARE(names(favourites), QStringList{QStringLiteral("Ра\uFFFDд")});
    QCOMPARE(favourites.list().first().url, QStringLiteral("http://a.example/1"));
  }

  void linkToAFileIsWrittenThrough() {
    const QString target = dir_.filePath(QStringLiteral("real.m3u"));
    putFile(target, "#EXTM3U\n");
    QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file_).constData()), 0);
    Favourites(file_).add({QStringLiteral("Один"), QStringLiteral("http://a.example/1"), {}});
    QVERIFY(QFileInfo(file_).isSymLink());
    QVERIFY(fileBytes(target).contains("http://a.example/1"));
  }
};

QTEST_GUILESS_MAIN(FavouritesTest)
#include "test_favourites.moc"
