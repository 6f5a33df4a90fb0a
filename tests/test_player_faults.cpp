// Every way a stream can go wrong ends in a clear status within ten seconds, with
// the GUI thread never stalled, the process alive and the next channel playing.
// Real libVLC with the program's own timings against the misbehaving local server.
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

#include "app/StallProbe.h"
#include "player/VlcPlayer.h"
#include "support/PlayerProbes.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

class PlayerFaultsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  SilentPlayer silent_;

 private Q_SLOTS:
  void initTestCase() {
    server_ = std::make_unique<StreamServer>();
    QVERIFY(server_->port() != 0);
  }
  void cleanupTestCase() { server_.reset(); }

  void faultEndsInClearStatus_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("status");
    QTest::newRow("connection refused") << StreamServer::refusedUrl()
                                        << QStringLiteral("Помилка: сервер відхилив з'єднання");
    QTest::newRow("server silent") << "/silent" << QStringLiteral("Помилка: сервер не відповідає");
    QTest::newRow("drop mid-stream") << "/dies.mp3" << QStringLiteral("Перепідключення... (спроба 1)");
    QTest::newRow("404") << "/nothing-here.mp3" << QStringLiteral("Помилка: потік не знайдено");
    QTest::newRow("500") << "/error500" << QStringLiteral("Помилка: збій на сервері трансляції");
    QTest::newRow("HTML page") << "/page.html" << QStringLiteral("Помилка: за адресою немає ні звуку, ні відео");
    QTest::newRow("redirect loop") << "/redirect-a" << QStringLiteral("Помилка: сервер переадресовує по колу");
    QTest::newRow("playlist naming itself")
        << "/self.asx" << QStringLiteral("Помилка: список відтворення посилається сам на себе");
    QTest::newRow("chain of 7 playlists") << "/chain?n=6" << QStringLiteral("Відтворення");
    QTest::newRow("chain of 12 playlists")
        << "/chain?n=11" << QStringLiteral("Помилка: забагато вкладених списків відтворення");
    QTest::newRow("random bytes as audio")
        << "/noise.mp3" << QStringLiteral("Помилка: за адресою немає ні звуку, ні відео");
    QTest::newRow("one byte a second") << "/trickle.mp3" << QStringLiteral("Помилка: сервер не відповідає");
  }
  void faultEndsInClearStatus() {
    QFETCH(QString, url);
    QFETCH(QString, status);
    VlcPlayer player(nullptr, silent_.options());  // the program's own watchdog and pauses
    StatusLog log(player);
    {
      StallProbe stalls(StallProbe::When::always);
      player.setURL(url.startsWith(QLatin1Char('/')) ? server_->url(url) : url);
      QTRY_VERIFY2_WITH_TIMEOUT(log.timeOf(status) >= 0, qPrintable(log.texts.join(QLatin1Char('|'))), 10000);
      qInfo("%s: \"%s\" after %lld ms", QTest::currentDataTag(), qPrintable(status), log.timeOf(status));
      QTest::qWait(500);
      QVERIFY2(stalls.longestMs() < kMostStallMs, qPrintable(QString::number(stalls.longestMs())));
    }
    if (!status.startsWith(QStringLiteral("Перепідключення"))) {
      QCOMPARE(log.last(), status);  // an error stays: a locator that never played is not tried again
    }
    // The next choice plays.
    player.setURL(server_->url(QStringLiteral("/tone.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), QStringLiteral("Відтворення"), 8000);
  }
};

QTEST_MAIN(PlayerFaultsTest)
#include "test_player_faults.moc"
