// The now-playing title in the player's status, with real libVLC against the local
// stream server: UTF-8, Windows-1251 and KOI8-U titles as the stream reader reads them,
// no title, title changes, and servers without ICY metadata, each from one connection.
// Also the reader on its own, and the parsing of a block.
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

#include "platform/Cp1251.h"
#include "player/IcyStream.h"
#include "player/OggTags.h"
#include "player/StreamPipe.h"
#include "player/StreamReader.h"
#include "player/TitleEncoding.h"
#include "player/VlcPlayer.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"

namespace {

const QString kTitle = QStringLiteral("Радіо Ретро — Пісня");
const QString kOtherTitle = QStringLiteral("Океан Ельзи — Без бою");
const QString kKoiTitle = QStringLiteral("Радіо Ретро - Пісня");  // KOI8-U has no long dash

QByteArray utf8(const QString& text) { return text.toUtf8(); }
QByteArray cp(const QString& text) { return cp1251::encode(text); }
// KOI8-U as a station would send it: Python's codec table, written out for the letters used here.
QByteArray koi(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      bytes.append(char(c.unicode()));
      continue;
    }
    bool found = false;
    for (int b = 0x80; b < 0x100 && !found; ++b) {
      if (titles::decodeKoi8u(QByteArray(1, char(b))).at(0) == c) {
        bytes.append(char(b));
        found = true;
      }
    }
    if (!found) bytes.append('?');
  }
  return bytes;
}
QString playing(const QString& title) {
  return title.isEmpty() ? QStringLiteral("Відтворення") : QStringLiteral("Відтворення: ") + title;
}

// Requests for one path, whoever made them.
int requestsFor(const StreamServer& server, const QString& path) { return int(server.requests().count(path)); }

}  // namespace

class PlayerTitlesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  SilentPlayer silent_;

  std::unique_ptr<VlcPlayer> makePlayer() { return std::make_unique<VlcPlayer>(nullptr, silent_.options()); }

 private Q_SLOTS:
  void init() { server_ = std::make_unique<StreamServer>(); }
  void cleanup() { server_.reset(); }

  // One connection per play, whatever the title's encoding: the reader reads the
  // stream and its titles together.
  void showsTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("connections");
    QTest::newRow("UTF-8") << "/radio.mp3" << utf8(kTitle) << playing(kTitle) << 1;
    QTest::newRow("Windows-1251") << "/radio.mp3" << cp(kTitle) << playing(kTitle) << 1;
    QTest::newRow("KOI8-U") << "/radio.mp3" << koi(kKoiTitle) << playing(kKoiTitle) << 1;
    QTest::newRow("Windows-1251, ICY status line") << "/shoutcast.mp3" << cp(kTitle) << playing(kTitle) << 1;
    QTest::newRow("Windows-1251 with an apostrophe")
        << "/radio.mp3" << cp(QStringLiteral("Брати Гадюкіни — Наркомани на городі 'live'"))
        << playing(QStringLiteral("Брати Гадюкіни — Наркомани на городі 'live'")) << 1;
    QTest::newRow("no title") << "/radio.mp3" << QByteArray() << playing(QString()) << 1;
    QTest::newRow("server without ICY") << "/tone.mp3" << cp(kTitle) << playing(QString()) << 1;
  }
  void showsTitle() {
    QFETCH(QString, path);
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QFETCH(int, connections);
    server_->setIcyTitle(raw);
    auto player = makePlayer();
    player->setURL(server_->url(path));
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), text, 8000);
    // Several metadata blocks later (one every 1.4 s) the text and the cost stay.
    QTest::qWait(4500);
    QCOMPARE(player->status(), text);
    QCOMPARE(requestsFor(*server_, path), connections);
    player->stop();
    QTRY_COMPARE(server_->openConnections(), 0);
  }

  void followsTitleChanges_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("Windows-1251 to Windows-1251") << cp(kTitle) << cp(kOtherTitle);
    QTest::newRow("UTF-8 to Windows-1251") << utf8(kTitle) << cp(kOtherTitle);
    QTest::newRow("Windows-1251 to UTF-8") << cp(kTitle) << utf8(kOtherTitle);
    QTest::newRow("KOI8-U to Windows-1251") << koi(kKoiTitle) << cp(kOtherTitle);
  }
  void followsTitleChanges() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    server_->setIcyTitle(first);
    auto player = makePlayer();
    player->setURL(server_->url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), playing(titles::decode(first)), 8000);
    server_->setIcyTitle(second);
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), playing(kOtherTitle), 8000);
  }

  // An Ogg radio that sends no ICY title names each song in the comments of the song's
  // own logical stream; an ICY title, when the station sends one, wins over them.
  void namesOggSongsByTheirComments() {
    auto player = makePlayer();
    player->setURL(server_->url(QStringLiteral("/chained.ogg")));
    for (const QString& song : {QStringLiteral("Гурт А - Перша пісня"), QStringLiteral("Друга"),
                                QStringLiteral("Гурт В - Третя/../x"), QStringLiteral("Гурт А - Перша пісня")})
      QTRY_COMPARE_WITH_TIMEOUT(player->status(), playing(song), 8000);
    server_->setIcyTitle(cp(kTitle));
    QTRY_COMPARE_WITH_TIMEOUT(player->status(), playing(kTitle), 8000);
    QTest::qWait(4000);  // past the next two songs of the chain
    QCOMPARE(player->status(), playing(kTitle));
    QCOMPARE(requestsFor(*server_, QStringLiteral("/chained.ogg")), 1);
  }

  // The reader alone: how it answers each kind of server, the first title it reads, and
  // that it never leaves a connection open once closed.
  void readerAnswers_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("answer");  // accepted, declined, or the failure's cause
    QTest::addColumn<QByteArray>("title");
    const QByteArray title = cp(kTitle);
    QTest::newRow("Windows-1251") << "/radio.mp3" << title << "accepted" << title;
    QTest::newRow("ICY status line") << "/shoutcast.mp3" << title << "accepted" << title;
    QTest::newRow("redirect") << "/moved.mp3" << title << "accepted" << title;
    QTest::newRow("query kept") << "/radio.mp3?id=7" << title << "accepted" << title;
    QTest::newRow("no title") << "/radio.mp3" << QByteArray() << "accepted" << QByteArray();
    QTest::newRow("no ICY metadata") << "/tone.mp3" << title << "accepted" << QByteArray();
    QTest::newRow("not found") << "/missing.mp3" << title << "NotFound" << QByteArray();
    QTest::newRow("server error") << "/error500" << title << "ServerError" << QByteArray();
    QTest::newRow("redirect loop") << "/redirect-a" << title << "RedirectLoop" << QByteArray();
    QTest::newRow("refused") << "refused" << title << "Refused" << QByteArray();
    QTest::newRow("web page") << "/page.html" << title << "declined" << QByteArray();
    QTest::newRow("playlist without extension") << "/play?id=3" << title << "declined" << QByteArray();
  }
  void readerAnswers() {
    QFETCH(QString, url);
    QFETCH(QByteArray, raw);
    QFETCH(QString, answer);
    QFETCH(QByteArray, title);
    server_->setIcyTitle(raw);
    StreamReader reader;
    QStringList answers;
    connect(&reader, &StreamReader::accepted, this, [&] { answers << QStringLiteral("accepted"); });
    connect(&reader, &StreamReader::declined, this, [&] { answers << QStringLiteral("declined"); });
    connect(&reader, &StreamReader::failed, this, [&](FailureCause cause) {
      const std::map<FailureCause, QString> names{{FailureCause::NotFound, QStringLiteral("NotFound")},
                                                  {FailureCause::ServerError, QStringLiteral("ServerError")},
                                                  {FailureCause::RedirectLoop, QStringLiteral("RedirectLoop")},
                                                  {FailureCause::Refused, QStringLiteral("Refused")}};
      answers << (names.count(cause) ? names.at(cause) : QStringLiteral("other"));
    });
    QSignalSpy titles(&reader, &StreamReader::titleRead);
    const QUrl address(url == QLatin1String("refused") ? StreamServer::refusedUrl() : server_->url(url));
    reader.open(address, StreamHeaders());
    QTRY_COMPARE_WITH_TIMEOUT(answers, QStringList{answer}, 5000);
    if (answer == QLatin1String("accepted")) {
      // A metadata block comes every 1.4 s; with none, the audio flows and no title comes.
      QTest::qWait(2000);
      QCOMPARE(titles.count(), title.isEmpty() ? 0 : 1);
      if (!titles.isEmpty()) QCOMPARE(titles.first().first().toByteArray(), title);
      QVERIFY(reader.pipe()->space() < StreamPipe::kCapacity);
    }
    reader.close();
    QTRY_COMPARE(server_->openConnections(), 0);
    QTest::qWait(200);
    QCOMPARE(answers.size(), 1);
  }

  void readerTakesWebStreamsOnly_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("read");
    QTest::newRow("http") << "http://127.0.0.1/radio" << true;
    QTest::newRow("https") << "https://127.0.0.1/radio.mp3" << true;
    QTest::newRow("mms") << "mms://127.0.0.1/radio" << false;
    QTest::newRow("rtsp") << "rtsp://127.0.0.1/radio" << false;
    QTest::newRow("file") << "file:///tmp/radio.mp3" << false;
    QTest::newRow("no host") << "http:///radio.mp3" << false;
    QTest::newRow("HLS") << "http://127.0.0.1/live.m3u8" << false;
    QTest::newRow("M3U") << "http://127.0.0.1/list.M3U" << false;
    QTest::newRow("PLS") << "https://127.0.0.1/radio.pls?x=1" << false;
    QTest::newRow("ASF video") << "http://127.0.0.1/bars.asf" << false;
  }
  void readerTakesWebStreamsOnly() {
    QFETCH(QString, url);
    QFETCH(bool, read);
    QCOMPARE(StreamReader::mayRead(QUrl(url)), read);
  }

  void closedReaderStaysSilent() {
    StreamReader reader;
    QSignalSpy accepted(&reader, &StreamReader::accepted);
    QSignalSpy declined(&reader, &StreamReader::declined);
    QSignalSpy failed(&reader, &StreamReader::failed);
    reader.open(QUrl(server_->url(QStringLiteral("/silent"))), StreamHeaders());
    QTRY_COMPARE(server_->openConnections(), 1);
    reader.close();
    QTRY_COMPARE(server_->openConnections(), 0);
    QTest::qWait(500);
    QCOMPARE(accepted.count() + declined.count() + failed.count(), 0);
  }

  // Titles as Ukrainian stations send them, in each encoding: the guess reads each as
  // meant. All capitals and single words are the hard cases: the two eight-bit encodings
  // swap the cases, so only the letters' frequencies tell them apart.
  void guessesTitleEncoding_data() {
    QTest::addColumn<QString>("title");
    const QStringList titlesSent = {
        QStringLiteral("Океан Ельзи — Без бою"),
        QStringLiteral("ОКЕАН ЕЛЬЗИ - БЕЗ БОЮ"),
        QStringLiteral("Скрябін - Спи собі сама"),
        QStringLiteral("Кузьма Скрябін"),
        QStringLiteral("Бумбокс"),
        QStringLiteral("РОК"),
        QStringLiteral("Тіна Кароль – Україна це ти"),
        QStringLiteral("ДахаБраха - Шо з-под дуба"),
        QStringLiteral("Алла Пугачёва - Миллион алых роз"),
        QStringLiteral("ВВ — Весна"),
        QStringLiteral("Jamala - 1944"),
        QStringLiteral("Хіт FM: новини"),
        QStringLiteral("ЇЖАК"),
        QStringLiteral("Ґорґани"),
    };
    for (const QString& title : titlesSent) QTest::newRow(qPrintable(title)) << title;
  }
  void guessesTitleEncoding() {
    QFETCH(QString, title);
    QCOMPARE(titles::decode(title.toUtf8()), title);
    QCOMPARE(titles::decode(cp(title)), title);
    // KOI8-U has no dashes but the hyphen: a station's own text would have "?" there.
    const QString inKoi8u = QString(title).replace(QChar(0x2014), u'?').replace(QChar(0x2013), u'?');
    QCOMPARE(titles::decode(koi(title)), inKoi8u);
    // A choice by hand wins over the guess.
    QCOMPARE(titles::decode(koi(title), titles::Encoding::Koi8U), inKoi8u);
    QCOMPARE(titles::decode(cp(title), titles::Encoding::Windows1251), title);
  }

  // The Ogg song titles from the stream's pages, whatever the reads' sizes, with junk
  // between two songs; a stream that is not Ogg names nothing.
  void readsOggTags_data() {
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("junk");
    for (const int chunk : {1, 7, 4096, 1 << 20}) {
      QTest::addRow("reads of %d", chunk) << chunk << false;
      QTest::addRow("reads of %d, junk between songs", chunk) << chunk << true;
    }
  }
  void readsOggTags() {
    QFETCH(int, chunk);
    QFETCH(bool, junk);
    QFile file(QStringLiteral(KVELORA_FIXTURES "/chained-titles.ogg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray stream = file.readAll();
    if (junk) {
      const qsizetype second = stream.lastIndexOf("OggS", stream.indexOf("\x01vorbis", 100));
      QVERIFY(second > 0);
      stream.insert(second, QByteArray(3000, 'O'));
    }
    stream += stream;  // looped, as the server sends it
    const QStringList expected{QStringLiteral("Гурт А - Перша пісня"), QStringLiteral("Друга"),
                               QStringLiteral("Гурт В - Третя/../x")};
    QStringList named;
    ogg::OggTags tags;
    for (qsizetype at = 0; at < stream.size(); at += chunk)
      tags.feed(QByteArrayView(stream).sliced(at, qMin<qsizetype>(chunk, stream.size() - at)),
                [&](const QString& title) { named << title; });
    QCOMPARE(named, expected + expected);

    ogg::OggTags mp3;
    QFile tone(QStringLiteral(KVELORA_FIXTURES "/tone-1khz.mp3"));
    QVERIFY(tone.open(QIODevice::ReadOnly));
    mp3.feed(tone.readAll() + stream, [](const QString& title) { QFAIL(qPrintable(title)); });
  }

  // The body as it comes, in reads of any size: the audio comes out byte for byte, and
  // each title at its place in it. A length byte that claims more than the block holds
  // gives the swallowed audio back.
  void demuxesMetadata_data() {
    QTest::addColumn<int>("piece");
    QTest::addColumn<bool>("lyingLength");
    for (const int piece : {1, 7, 16, 100, 4096, 1 << 20}) {
      QTest::addRow("pieces of %d", piece) << piece << false;
      QTest::addRow("pieces of %d, a length that lies", piece) << piece << true;
    }
  }
  void demuxesMetadata() {
    QFETCH(int, piece);
    QFETCH(bool, lyingLength);
    constexpr int interval = 1000;
    QByteArray audio;
    for (int i = 0; i < 5 * interval; ++i) audio.append(char(i * 7 + i / 251));
    const QList<QByteArray> sent = {"A - One", "", "Б - Два", "Б - Два", "C - Three"};
    QByteArray body;
    QList<qsizetype> titleAt;
    for (int block = 0; block < 5; ++block) {
      body += audio.mid(block * interval, interval);
      QByteArray meta = "StreamTitle='" + sent[block] + "';";
      meta.append(QByteArray((16 - meta.size() % 16) % 16, '\0'));
      if (lyingLength && block == 2) {
        // The byte says 32 more bytes than the block has: the next 32 are audio.
        body += char(meta.size() / 16 + 2) + meta;
        continue;
      }
      body += char(meta.size() / 16) + meta;
    }
    QByteArray out;
    QList<QByteArray> titlesOut;
    QList<qsizetype> outAt;
    icy::IcyDemux demux(
        interval, [&](QByteArrayView bytes) { out.append(bytes); },
        [&](const QByteArray& raw) {
          titlesOut.append(raw);
          outAt.append(out.size());
        });
    for (qsizetype at = 0; at < body.size(); at += piece)
      demux.feed(QByteArrayView(body).sliced(at, qMin<qsizetype>(piece, body.size() - at)));
    QCOMPARE(out.size(), audio.size());
    QVERIFY(out == audio);
    QCOMPARE(titlesOut, sent);
    QCOMPARE(outAt, (QList<qsizetype>{1000, 2000, 3000, 4000, 5000}));
  }

  void parsesMetadataBlock_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("plain") << QByteArray("StreamTitle='Artist - Song';") << QByteArray("Artist - Song");
    QTest::newRow("padded with NULs") << QByteArray("StreamTitle='A - B';\0\0\0\0\0\0", 27) << QByteArray("A - B");
    QTest::newRow("apostrophes inside") << QByteArray("StreamTitle='Rock'n'Roll - It's';StreamUrl='';")
                                        << QByteArray("Rock'n'Roll - It's");
    QTest::newRow("after StreamUrl") << QByteArray("StreamUrl='http://x/';StreamTitle='Song';") << QByteArray("Song");
    QTest::newRow("double quotes") << QByteArray("StreamTitle=\"Song\";") << QByteArray("Song");
    QTest::newRow("unquoted") << QByteArray("StreamTitle=Song;StreamUrl=x;") << QByteArray("Song");
    QTest::newRow("no closing quote") << QByteArray("StreamTitle='Song") << QByteArray("Song");
    QTest::newRow("any letter case") << QByteArray("streamtitle='Song';") << QByteArray("Song");
    QTest::newRow("empty title") << QByteArray("StreamTitle='';") << QByteArray();
    QTest::newRow("no title") << QByteArray("StreamUrl='http://x/';") << QByteArray();
    QTest::newRow("Windows-1251 bytes") << QByteArray("StreamTitle='\xD0\xE0\xE4\xB3\xEE';")
                                        << QByteArray("\xD0\xE0\xE4\xB3\xEE");
  }
  void parsesMetadataBlock() {
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, title);
    QCOMPARE(icy::streamTitle(block), title);
  }
};

QTEST_MAIN(PlayerTitlesTest)
#include "test_player_titles.moc"
