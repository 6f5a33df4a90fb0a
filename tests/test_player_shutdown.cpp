// Deleting the player while its engine thread is busy: the engine must still be
// deleted, libVLC released and the stream closed before the player is gone, or
// libVLC goes on writing video into freed memory. Run it under ASan as well.
#include <QDir>
#include <QThread>
#include <QtTest>
#include <memory>

#include "player/VlcPlayer.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

namespace {

int threadCount() {
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

class PlayerShutdownTest : public QObject {
  Q_OBJECT

  SilentPlayer silent_;

  std::unique_ptr<VlcPlayer> makePlayer() {
    auto player = std::make_unique<VlcPlayer>(nullptr, silent_.options());
    player->resize(292, 265);
    player->show();
    return player;
  }

 private Q_SLOTS:
  // A channel change makes the engine stop the running stream, which takes libVLC a
  // while; the delete lands in the middle of it, or of the opening that follows.
  void deletingWhileEngineBusyReleasesEverything_data() {
    QTest::addColumn<QString>("playing");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("rounds");
    QTest::newRow("video, then a stalling server") << "/bars.asf"
                                                   << "/silent" << 8;
    QTest::newRow("audio, then video") << "/tone.mp3"
                                       << "/bars.asf" << 24;
  }
  void deletingWhileEngineBusyReleasesEverything() {
    QFETCH(QString, playing);
    QFETCH(QString, next);
    QFETCH(int, rounds);
    StreamServer server;
    makePlayer().reset();  // libVLC's plugin cache and Qt's threads are loaded once
    const int threadsBefore = threadCount();
    for (int round = 0; round < rounds; ++round) {
      auto player = makePlayer();
      player->setURL(server.url(playing));
      // Under way: frames reach the picture, or the sound plays.
      QTRY_VERIFY_WITH_TIMEOUT(!player->picture().isEmpty() || player->status() == QStringLiteral("Відтворення"), 8000);
      player->setURL(server.url(next));
      QThread::usleep(static_cast<unsigned long>(500 + (round % 8) * 250));  // 0.5 to 2.25 ms
      player.reset();
      // The engine went with the player: nothing holds a stream open any more, now or later.
      QTest::qWait(200);
      QVERIFY2(server.openConnections() == 0, qPrintable(QStringLiteral("round %1").arg(round)));
    }
    // No libVLC thread outlives its player.
    QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= threadsBefore, 3000);
  }
};

QTEST_MAIN(PlayerShutdownTest)
#include "test_player_shutdown.moc"
