// Following playlists: a chain of entries is followed until it comes back to a
// locator met before, or goes deeper than the set number of playlists.
#include <QtTest>

#include "player/PlaylistChain.h"

using Step = PlaylistChain::Step;
// QTest columns and QFETCH need Step known to Qt's meta-type system; without this declaration the
// QList<Step> column below does not compile.
Q_DECLARE_METATYPE(Step)

class PlaylistChainTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void follows_data() {
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QStringList>("entries");  // after the head "a"
    // One expected answer per entry, in order; the answers are compared as one list, so a missing
    // or extra answer fails the row as well as a wrong one.
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("one entry") << 10 << QStringList{QStringLiteral("b")} << QList<Step>{Step::Follow};
    QTest::newRow("back to the head") << 10 << QStringList{QStringLiteral("b"), QStringLiteral("a")}
                                      << QList<Step>{Step::Follow, Step::Loop};
    // An entry naming the playlist just followed counts as a loop too, not only a return to the
    // head.
    QTest::newRow("to itself") << 10 << QStringList{QStringLiteral("b"), QStringLiteral("b")}
                               << QList<Step>{Step::Follow, Step::Loop};
    // The limit is inclusive: with a depth of 2, both b and c are still followed.
    QTest::newRow("as deep as allowed") << 2 << QStringList{QStringLiteral("b"), QStringLiteral("c")}
                                        << QList<Step>{Step::Follow, Step::Follow};
    // Past the limit: b and c follow, and d, a third playlist deep with a limit of 2, answers
    // TooDeep.
    QTest::newRow("one deeper") << 2 << QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}
                                << QList<Step>{Step::Follow, Step::Follow, Step::TooDeep};
    // With a depth of 1, the second entry is also past the limit, yet the answer expected is Loop:
    // a locator met before must be checked ahead of the depth.
    QTest::newRow("a loop is told before depth")
        << 1 << QStringList{QStringLiteral("b"), QStringLiteral("a")} << QList<Step>{Step::Follow, Step::Loop};
  }
  void follows() {
    QFETCH(int, maxDepth);
    QFETCH(QStringList, entries);
    QFETCH(QList<Step>, steps);
    PlaylistChain chain(maxDepth);
    // The head counts as met from the start, which is why a later entry "a" answers Loop.
    chain.startAt(QStringLiteral("a"));
    QList<Step> got;
    for (const QString& entry : entries) got.append(chain.follow(entry));
    QCOMPARE(got, steps);
  }

  // A playlist from the network names network streams only; a local one anything.
  void mayName_data() {
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("allowed");
    const QString remote = QStringLiteral("http://radio.example/list.m3u");
    const QString local = QStringLiteral("file:///home/user/list.m3u");
    QTest::newRow("remote to http") << remote << QStringLiteral("http://radio.example/live") << true;
    QTest::newRow("remote to https") << remote << QStringLiteral("https://cdn.example/a.m3u8") << true;
    QTest::newRow("remote to mms") << remote << QStringLiteral("mms://tv.example/ch") << true;
    QTest::newRow("remote to mmsh") << remote << QStringLiteral("mmsh://tv.example/ch") << true;
    QTest::newRow("remote to rtsp") << remote << QStringLiteral("rtsp://cam.example/1") << true;
    QTest::newRow("remote to rtmp") << remote << QStringLiteral("rtmp://tv.example/live") << true;
    // A file locator is refused from a remote playlist whatever its host part says, localhost
    // included, as the next row shows.
    QTest::newRow("remote to a local file") << remote << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("remote to localhost file") << remote << QStringLiteral("file://localhost/etc/passwd") << false;
    QTest::newRow("remote to a share") << remote << QStringLiteral("smb://nas.example/share/a.mp3") << false;
    QTest::newRow("remote to a device") << remote << QStringLiteral("v4l2:///dev/video0") << false;
    QTest::newRow("remote to a disc") << remote << QStringLiteral("dvd:///dev/sr0") << false;
    QTest::newRow("remote to a folder scheme") << remote << QStringLiteral("directory:///home") << false;
    QTest::newRow("remote to a bare path") << remote << QStringLiteral("/etc/passwd") << false;
    // An allowed scheme alone is not enough: http with an empty host is refused.
    QTest::newRow("remote to http without a host") << remote << QStringLiteral("http:///etc/passwd") << false;
    // The playlist's own scheme decides: mmsh counts as remote, so it may not name a file either.
    QTest::newRow("mms playlist to a file")
        << QStringLiteral("mmsh://tv.example/list.asx") << QStringLiteral("file:///tmp/a.mp3") << false;
    QTest::newRow("local to a local file") << local << QStringLiteral("file:///home/user/a.mp3") << true;
    QTest::newRow("local to a share") << local << QStringLiteral("smb://nas/share/a.mp3") << true;
    QTest::newRow("local to http") << local << QStringLiteral("http://radio.example/live") << true;
  }
  void mayName() {
    QFETCH(QString, playlist);
    QFETCH(QString, entry);
    QFETCH(bool, allowed);
    QCOMPARE(PlaylistChain::mayName(playlist, entry), allowed);
  }

  // A new locator from the user starts a new chain: what the old one met is forgotten.
  void newLocatorStartsAfresh() {
    // Depth 1 with one follow after each start: if startAt kept the old chain, the second follow
    // of b would answer Loop, since b was already met, instead of Follow.
    PlaylistChain chain(1);
    chain.startAt(QStringLiteral("a"));
    QCOMPARE(chain.follow(QStringLiteral("b")), Step::Follow);
    chain.startAt(QStringLiteral("c"));
    QCOMPARE(chain.follow(QStringLiteral("b")), Step::Follow);
  }
};

QTEST_MAIN(PlaylistChainTest)
#include "test_playlist_chain.moc"
