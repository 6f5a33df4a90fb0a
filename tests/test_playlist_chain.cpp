// Following playlists: a chain of entries is followed until it comes back to a
// locator met before, or goes deeper than the set number of playlists.
#include <QtTest>

#include "player/PlaylistChain.h"

using Step = PlaylistChain::Step;
Q_DECLARE_METATYPE(Step)

class PlaylistChainTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void follows_data() {
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QStringList>("entries");  // after the head "a"
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("one entry") << 10 << QStringList{QStringLiteral("b")} << QList<Step>{Step::Follow};
    QTest::newRow("back to the head") << 10 << QStringList{QStringLiteral("b"), QStringLiteral("a")}
                                      << QList<Step>{Step::Follow, Step::Loop};
    QTest::newRow("to itself") << 10 << QStringList{QStringLiteral("b"), QStringLiteral("b")}
                               << QList<Step>{Step::Follow, Step::Loop};
    QTest::newRow("as deep as allowed") << 2 << QStringList{QStringLiteral("b"), QStringLiteral("c")}
                                        << QList<Step>{Step::Follow, Step::Follow};
    QTest::newRow("one deeper") << 2 << QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}
                                << QList<Step>{Step::Follow, Step::Follow, Step::TooDeep};
    QTest::newRow("a loop is told before depth")
        << 1 << QStringList{QStringLiteral("b"), QStringLiteral("a")} << QList<Step>{Step::Follow, Step::Loop};
  }
  void follows() {
    QFETCH(int, maxDepth);
    QFETCH(QStringList, entries);
    QFETCH(QList<Step>, steps);
    PlaylistChain chain(maxDepth);
    chain.startAt(QStringLiteral("a"));
    QList<Step> got;
    for (const QString& entry : entries) got.append(chain.follow(entry));
    QCOMPARE(got, steps);
  }

  // A new locator from the user starts a new chain: what the old one met is forgotten.
  void newLocatorStartsAfresh() {
    PlaylistChain chain(1);
    chain.startAt(QStringLiteral("a"));
    QCOMPARE(chain.follow(QStringLiteral("b")), Step::Follow);
    chain.startAt(QStringLiteral("c"));
    QCOMPARE(chain.follow(QStringLiteral("b")), Step::Follow);
  }
};

QTEST_MAIN(PlaylistChainTest)
#include "test_playlist_chain.moc"
