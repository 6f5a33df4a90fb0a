// Every way a stream can go wrong ends in a clear status within ten seconds, with
// the GUI thread never stalled, the process alive and the next channel playing.
// Real libVLC with the program's own timings against the misbehaving local server.
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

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

  // A playlist fetched over the network names network streams only: its local files
  // and shares are skipped unopened, and one naming nothing else fails with its own
  // message. A playlist on disk may still name a file beside it.
  void remotePlaylistsStayRemote_data() {
    QTest::addColumn<QString>("playlist");  // a path on the stream server, or "local" for a file on disk
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("fileOpened");
    QTest::newRow("remote: file and share, then a stream") << "/local.m3u?good=1"
                                                           << "Відтворення" << false;
    QTest::newRow("remote: only a file and a share")
        << "/local.m3u"
        << "Помилка: список відтворення з мережі посилається лише на локальні файли" << false;
    QTest::newRow("local playlist naming a file") << "local"
                                                  << "Відтворення" << true;
  }
  void remotePlaylistsStayRemote() {
    QFETCH(QString, playlist);
    QFETCH(QString, status);
    QFETCH(bool, fileOpened);
    QTemporaryDir dir;
    const QString media = dir.filePath(QStringLiteral("tone.mp3"));
    QVERIFY(QFile::copy(QStringLiteral(KVELORA_FIXTURES "/tone-1khz.mp3"), media));
    const QString localList = dir.filePath(QStringLiteral("list.m3u"));
    QFile list(localList);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("#EXTM3U\n" + QUrl::fromLocalFile(media).toEncoded() + "\n");
    list.close();
    // The kernel tells of every open of the local file, whoever opens it.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(media).constData(), IN_OPEN) >= 0);

    server_->clearRequests();
    VlcPlayer player(nullptr, silent_.options());
    StatusLog log(player);
    const QString file = QStringLiteral("file=") + QString::fromLatin1(QUrl::toPercentEncoding(media));
    player.setURL(playlist == QLatin1String("local")
                      ? QUrl::fromLocalFile(localList).toString()
                      : server_->url(playlist + (playlist.contains(u'?') ? u'&' : u'?') + file));
    QTRY_VERIFY2_WITH_TIMEOUT(log.timeOf(status) >= 0, qPrintable(log.texts.join(QLatin1Char('|'))), 10000);
    if (status == QLatin1String("Відтворення") && !fileOpened)
      QVERIFY(server_->requests().contains(QStringLiteral("/tone.mp3")));
    player.setURL(QString());
    QTest::qWait(300);
    char events[4096];
    const bool opened = ::read(watch, events, sizeof events) > 0;
    ::close(watch);
    QCOMPARE(opened, fileOpened);
  }
};

QTEST_MAIN(PlayerFaultsTest)
#include "test_player_faults.moc"
