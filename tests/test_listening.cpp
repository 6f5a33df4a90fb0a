// The song history fed from the real player's record, as the program wires it: a local
// ICY station whose title changes every few seconds, played for real; each title heard
// becomes a song with its station, in the order heard, the one before it ended; a
// pause ends the song playing.
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/ListeningWiring.h"
#include "history/SongHistory.h"
#include "player/VlcPlayer.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

class ListeningTest : public QObject {
  Q_OBJECT

  SilentPlayer silent_;

  // Every song of today, oldest first, as the store answers.
  static QList<history::Song> today(history::HistoryStore* store) {
    QSignalSpy answered(store, &history::HistoryStore::answered);
    store->day(QDate::currentDate());
    if (!answered.wait(5000)) return {};
    QList<history::Song> songs = answered.last().at(1).value<QList<history::Song>>();
    std::sort(songs.begin(), songs.end(), [](const auto& a, const auto& b) { return a.started < b.started; });
    return songs;
  }

 private Q_SLOTS:
  // A station chosen by its locator alone (a start-up channel known nowhere) is kept
  // under its locator.
  void stationWithoutNameIsKept() {
    QTemporaryDir data;
    StreamServer server;
    server.setIcyTitle("Гурт - Перша");
    history::SongHistory songs(data.path() + u'/', QDBusConnection(QStringLiteral("no bus")), [] { return false; });
    QSignalSpy problems(songs.store(), &history::HistoryStore::problem);
    VlcPlayer player(nullptr, silent_.options());
    followPlayer(&songs, &player);
    player.setURL(server.url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(player.status(), QStringLiteral("Відтворення: Гурт - Перша"), 8000);
    QList<history::Song> heard;
    QTRY_VERIFY_WITH_TIMEOUT((heard = today(songs.store())).size() == 1, 10000);
    QCOMPARE(heard[0].station, server.url(QStringLiteral("/radio.mp3")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.isEmpty() ? QString() : problems.first().first().toString()));
  }

  void titlesHeardBecomeSongs() {
    QTemporaryDir data;
    StreamServer server;
    server.setIcyTitle("Гурт - Перша");
    history::SongHistory songs(data.path() + u'/', QDBusConnection(QStringLiteral("no bus")), [] { return false; });
    VlcPlayer player(nullptr, silent_.options());
    followPlayer(&songs, &player);
    player.choose(StationChoice{QStringLiteral("Тестове радіо"), server.url(QStringLiteral("/radio.mp3")), {}, {}, {}});
    QTRY_COMPARE_WITH_TIMEOUT(player.status(), QStringLiteral("Відтворення: Гурт - Перша"), 8000);
    server.setIcyTitle("Гурт - Друга");
    QTRY_COMPARE_WITH_TIMEOUT(player.status(), QStringLiteral("Відтворення: Гурт - Друга"), 8000);
    player.pause();
    QTRY_COMPARE_WITH_TIMEOUT(player.state().state, PlayerState::Paused, 8000);

    QList<history::Song> heard;
    QTRY_VERIFY_WITH_TIMEOUT((heard = today(songs.store())).size() == 2 && heard.last().ended.isValid(), 10000);
    QCOMPARE(heard[0].title, QStringLiteral("Гурт - Перша"));
    QCOMPARE(heard[1].title, QStringLiteral("Гурт - Друга"));
    for (const history::Song& song : heard) {
      QCOMPARE(song.station, QStringLiteral("Тестове радіо"));
      QCOMPARE(song.locator, server.url(QStringLiteral("/radio.mp3")));
      QVERIFY(song.ended.isValid());  // the next title ended the first, the pause the second
      QVERIFY(song.started <= song.ended);
    }
    QVERIFY(heard[0].ended <= heard[1].started.addMSecs(1000));
  }
};

QTEST_MAIN(ListeningTest)
#include "test_listening.moc"
