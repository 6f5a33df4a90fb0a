// The stream reader's own ground: HTTPS from a local TLS server through the real player
// (one connection, the title read), and the pipe between the reader and libVLC: what
// fits is taken and the rest held back, a full pipe wakes the writer only once room
// appears, and stopping wakes a read that waits, so libVLC's stop never hangs.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/Cp1251.h"
#include "player/StreamPipe.h"
#include "player/StreamReader.h"
#include "player/VlcPlayer.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/TlsFront.h"

class StreamReaderTest : public QObject {
  Q_OBJECT

  SilentPlayer silent_;

 private Q_SLOTS:
  void initTestCase() { TlsFront::trustCertificate(); }

  void playsHttpsFromOneConnection_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("status");
    const QString title = QStringLiteral("Кузьма Скрябін — Старі фотографії");
    QTest::newRow("ICY radio") << "/radio.mp3" << QStringLiteral("Відтворення: ") + title;
    QTest::newRow("plain MP3") << "/tone.mp3" << QStringLiteral("Відтворення");
    QTest::newRow("redirected") << "/moved.mp3" << QStringLiteral("Відтворення: ") + title;
  }
  void playsHttpsFromOneConnection() {
    QFETCH(QString, path);
    QFETCH(QString, status);
    StreamServer server;
    server.setIcyTitle(cp1251::encode(QStringLiteral("Кузьма Скрябін — Старі фотографії")));
    TlsFront tls(server.port());
    VlcPlayer player(nullptr, silent_.options());
    player.setURL(tls.url(path));
    QTRY_COMPARE_WITH_TIMEOUT(player.status(), status, 8000);
    QTest::qWait(1500);  // a metadata block or so later, still one connection
    QCOMPARE(tls.connections(), path == QLatin1String("/moved.mp3") ? 2 : 1);
    QCOMPARE(server.requests().size(), tls.connections());
    player.stop();
    QTRY_COMPARE(server.openConnections(), 0);
  }

  // A server that sends faster than the sound plays (a file served whole, say) fills
  // the pipe; libVLC's reads must then wake the reader, or the sound stops once the
  // pipe and the socket's buffer are drained.
  void fullPipeResumesTheReader() {
    constexpr qsizetype kBody = 4 * StreamPipe::kCapacity;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, this, [&server] {
      QTcpSocket* client = server.nextPendingConnection();
      client->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
      client->write(QByteArray(kBody, 'a'));  // then kept open, as a live stream is
    });
    StreamReader reader;
    QSignalSpy accepted(&reader, &StreamReader::accepted);
    reader.open(QUrl(QStringLiteral("http://127.0.0.1:%1/stream").arg(server.serverPort())), StreamHeaders());
    QVERIFY(accepted.wait(5000));
    std::shared_ptr<StreamPipe> pipe = reader.pipe();
    std::atomic<qint64> total{0};
    std::thread libvlc([&] {
      unsigned char buffer[4096];
      while (total < kBody) {
        const qsizetype n = pipe->read(buffer, sizeof buffer);
        if (n <= 0) break;
        total += n;
      }
    });
    QTRY_COMPARE_WITH_TIMEOUT(total.load(), qint64(kBody), 5000);
    reader.close();  // wakes the read, had it stalled
    libvlc.join();
  }

  void pipeTakesWhatFits() {
    StreamPipe pipe(10);
    QCOMPARE(pipe.write("0123456"), 7);
    QCOMPARE(pipe.write("789abc"), 3);  // full: the rest stays with the writer
    QCOMPARE(pipe.space(), 0);
    int woken = 0;
    pipe.setRoomCallback([&] { ++woken; });
    unsigned char out[16];
    QCOMPARE(pipe.read(out, 4), 4);  // six left: more than half, the writer sleeps on
    QCOMPARE(woken, 0);
    QCOMPARE(pipe.read(out + 4, 2), 2);
    QCOMPARE(woken, 1);                 // half free: the writer is told once
    QCOMPARE(pipe.write("abcdef"), 6);  // wraps round the end of the ring
    QCOMPARE(pipe.read(out, 16), 10);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(out), 10), QByteArray("6789abcdef"));
    QCOMPARE(woken, 1);  // that write fitted whole: nobody waits
    QCOMPARE(pipe.delivered(), 16);
    pipe.finish();
    QCOMPARE(pipe.read(out, 16), 0);  // the end
  }

  void abortWakesWaitingRead_data() {
    QTest::addColumn<bool>("finishInstead");
    QTest::newRow("stop") << false;
    QTest::newRow("stream ended") << true;
  }
  void abortWakesWaitingRead() {
    QFETCH(bool, finishInstead);
    StreamPipe pipe;
    std::atomic<qsizetype> result{-1};
    std::thread libvlc([&] {
      unsigned char buffer[64];
      result = pipe.read(buffer, sizeof buffer);
    });
    QTest::qWait(100);
    QCOMPARE(result.load(), -1);  // waiting for bytes
    if (finishInstead)
      pipe.finish();
    else
      pipe.abort();
    QTRY_COMPARE(result.load(), 0);
    libvlc.join();
    QCOMPARE(pipe.write("late"), 4);  // swallowed: nobody reads any more
  }
};

QTEST_MAIN(StreamReaderTest)
#include "test_stream_reader.moc"
