// The song cutter on the committed fixtures, as a station would send them, looped:
// MP3, AAC in ADTS frames and Ogg Vorbis, fed in chunks of many sizes with title changes
// marked at chosen places. Where each song starts is checked against ffprobe's own
// frame offsets (MP3, AAC) and the Ogg pages; nothing is lost or added; every song,
// written on its own (an Ogg song with its header pages), decodes cleanly with ffmpeg.
// A chained Ogg stream is cut at each new logical stream, named by its comments; the
// comment reader holds out against packets that lie about their lengths.
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "player/OggComments.h"
#include "recording/SongCutter.h"
#include "support/AudioCheck.h"
#include "support/TestFiles.h"

using ogg::OggComments;
using recording::AudioFormat;
using recording::Piece;
using recording::SongCutter;

namespace {

QString fixture(const char* name) { return QStringLiteral(KVELORA_FIXTURES "/") + QLatin1String(name); }

// Feeds `stream` in chunks of `chunk` bytes (0: random sizes up to 3000), marking a
// cut at each of `marks` (stream offsets). Returns the pieces, in order.
QList<Piece> cut(SongCutter& cutter, const QByteArray& stream, const QList<qint64>& marks, int chunk) {
  QList<Piece> pieces;
  QRandomGenerator random(7);
  qint64 at = 0;
  int nextMark = 0;
  while (at < stream.size()) {
    qint64 end = qMin<qint64>(stream.size(), at + (chunk > 0 ? chunk : 1 + random.bounded(3000)));
    if (nextMark < marks.size() && marks[nextMark] > at) end = qMin(end, marks[nextMark]);
    pieces += cutter.feed(QByteArrayView(stream).sliced(at, end - at));
    at = end;
    if (nextMark < marks.size() && marks[nextMark] == at) {
      cutter.markCut();
      ++nextMark;
    }
  }
  pieces += cutter.flush();
  return pieces;
}

// The songs the pieces make, each as a file would hold it.
QList<QByteArray> songsOf(const QList<Piece>& pieces, QList<qint64>* starts) {
  QList<QByteArray> songs;
  qint64 at = 0;
  for (const Piece& piece : pieces) {
    if (songs.isEmpty() || piece.startsSong) {
      if (!songs.isEmpty()) starts->append(at);
      songs.append(piece.headers);
    }
    songs.last() += piece.bytes;
    at += piece.bytes.size();
  }
  return songs;
}

QList<qint64> oggAudioPages(const QByteArray& stream) {
  QList<qint64> pages;
  for (qint64 at = stream.indexOf("OggS"); at >= 0; at = stream.indexOf("OggS", at + 1)) {
    qint64 granule = 0;
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | quint8(stream[at + 6 + i]);
    if (granule > 0) pages.append(at);  // 0: a header page; -1: no packet ends on it
  }
  return pages;
}

// Where each logical stream of a chained Ogg file begins.
QList<qint64> oggStreamStarts(const QByteArray& stream) {
  QList<qint64> starts;
  for (qint64 at = stream.indexOf("OggS"); at >= 0; at = stream.indexOf("OggS", at + 1))
    if (quint8(stream[at + 5]) & 0x02) starts.append(at);
  return starts;
}

QByteArray little32(quint32 value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = char((value >> (8 * i)) & 0xFF);
  return bytes;
}

// An Ogg page as a stream would send it (the cutter checks no CRC): `body` in 255-byte segments.
QByteArray oggPage(quint8 flags, qint64 granule, quint32 serial, const QByteArray& body) {
  QByteArray page = QByteArray("OggS") + char(0) + char(flags);
  for (int i = 0; i < 8; ++i) page += char((quint64(granule) >> (8 * i)) & 0xFF);
  page += little32(serial) + little32(0) + little32(0);
  const qsizetype segments = body.size() / 255 + 1;
  page += char(segments);
  for (qsizetype i = 0; i + 1 < segments; ++i) page += char(255);
  return page + char(body.size() % 255) + body;
}

// A comment packet: magic, the encoder's name, the count and the fields, each with its length.
QByteArray commentPacket(const QByteArray& magic, const QByteArrayList& fields) {
  QByteArray packet = magic + little32(7) + "encoder" + little32(quint32(fields.size()));
  for (const QByteArray& field : fields) packet += little32(quint32(field.size())) + field;
  return packet;
}

}  // namespace

class SongCutterTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    if (!audiocheck::available()) QSKIP("ffmpeg and ffprobe are needed (scripts/deps.sh test)");
  }

  void cutsAtFrameBoundaries_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QList<QPoint>>("marks");  // title changes: (frame, bytes past that frame's start)
    // Marks on a frame's first byte, just past it, in its middle, two within one
    // frame, and in a later loop of the fixture.
    const QList<QPoint> mp3Marks{{10, 0}, {20, 1}, {30, 70}, {40, 70}, {40, 75}, {200, 0}};
    const QList<QPoint> aacMarks{{5, 1}, {20, 0}, {50, 100}, {130, 3}, {131, 0}, {200, 0}};
    const QList<QPoint> oggMarks{{1, 0}, {1, 109}};  // Ogg: audio pages
    for (const int chunk : {1, 7, 4096, 0}) {
      const QByteArray size = chunk ? QByteArray::number(chunk) : QByteArray("random");
      QTest::newRow(("mp3, chunks " + size).constData())
          << fixture("tone-1khz.mp3") << int(AudioFormat::Mp3) << chunk << mp3Marks;
      QTest::newRow(("aac, chunks " + size).constData())
          << fixture("tone-1khz.aac") << int(AudioFormat::Aac) << chunk << aacMarks;
      QTest::newRow(("ogg, chunks " + size).constData())
          << fixture("tone-1khz.ogg") << int(AudioFormat::Ogg) << chunk << oggMarks;
    }
  }
  void cutsAtFrameBoundaries() {
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(int, chunk);
    QFETCH(QList<QPoint>, marks);
    const QByteArray one = fileBytes(file);
    const bool ogg = format == int(AudioFormat::Ogg);
    const QByteArray stream = ogg ? one : one + one + one;  // a station's endless loop
    QList<qint64> frames = ogg ? oggAudioPages(one) : audiocheck::packetOffsets(file);
    QVERIFY(frames.size() > 3);
    if (!ogg)
      for (int copy = 1; copy < 3; ++copy)
        for (qint64 offset : audiocheck::packetOffsets(file)) frames.append(copy * one.size() + offset);
    QList<qint64> markAt;
    for (const QPoint& mark : marks) markAt.append(frames[mark.x()] + mark.y());

    SongCutter cutter;
    const QList<Piece> pieces = cut(cutter, stream, markAt, chunk);
    QCOMPARE(int(cutter.format()), format);

    QByteArray joined;
    for (const Piece& piece : pieces) joined += piece.bytes;
    QCOMPARE(joined.size(), stream.size());
    QVERIFY(joined == stream);  // nothing lost, nothing added

    // Each mark cuts at the first frame starting at or after it; marks that fall in
    // one frame make one cut.
    QList<qint64> expected;
    for (qint64 mark : markAt) {
      const auto next = std::lower_bound(frames.begin(), frames.end(), mark);
      if (next != frames.end() && (expected.isEmpty() || expected.last() != *next)) expected.append(*next);
    }
    QList<qint64> starts;
    const QList<QByteArray> songs = songsOf(pieces, &starts);
    QCOMPARE(starts, expected);
    int answered = 0;  // every title change is answered by one cut, none lost
    for (const Piece& piece : pieces) answered += piece.marks;
    QCOMPARE(answered, int(markAt.size()));

    QTemporaryDir dir;
    const QString extension = recording::extensionOf(AudioFormat(format));
    for (int i = 0; i < songs.size(); ++i) {
      const QString path = dir.filePath(QString::number(i) + extension);
      putFile(path, songs[i]);
      QCOMPARE(audiocheck::decodeErrors(path), QString());
      QVERIFY2(audiocheck::seconds(path) > 0, qPrintable(path));
    }
  }

  // A chained Ogg stream (a new logical stream per song) is cut at the new stream by
  // itself, and that song carries its own headers, not the old ones.
  void chainedOggCutsAtTheNewStream() {
    const QByteArray first = fileBytes(fixture("tone-1khz.ogg"));
    const QByteArray second = fileBytes(fixture("tone-440hz.ogg"));
    SongCutter cutter;
    const QList<Piece> pieces = cut(cutter, first + second, {}, 1000);
    QList<qint64> starts;
    const QList<QByteArray> songs = songsOf(pieces, &starts);
    QCOMPARE(starts, QList<qint64>{first.size()});
    QVERIFY(songs[1] == second);
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("b.ogg")), songs[1]);
    QCOMPARE(audiocheck::decodeErrors(dir.filePath(QStringLiteral("b.ogg"))), QString());
  }

  // A chained Ogg stream, as a station loops it: each new logical stream begins a song
  // by itself, whatever the chunks, and its comments name it (UTF-8, "ARTIST - TITLE"
  // or TITLE alone); each song is the whole link, headers first, and plays alone.
  void chainedOggNamedByComments_data() {
    QTest::addColumn<int>("chunk");
    for (const int chunk : {1, 333, 4096, 0})
      QTest::newRow(chunk ? QByteArray::number(chunk).constData() : "random") << chunk;
  }
  void chainedOggNamedByComments() {
    QFETCH(int, chunk);
    const QByteArray one = fileBytes(fixture("chained-titles.ogg"));
    const QList<qint64> links = oggStreamStarts(one);
    QCOMPARE(links.size(), 3);
    SongCutter cutter;
    const QList<Piece> pieces = cut(cutter, one + one, {}, chunk);
    QList<qint64> starts;
    const QList<QByteArray> songs = songsOf(pieces, &starts);
    QCOMPARE(starts, (QList<qint64>{links[1], links[2], one.size(), one.size() + links[1], one.size() + links[2]}));
    QStringList titles;
    for (const Piece& piece : pieces) {
      if (piece.startsSong || titles.isEmpty()) titles.append(QString());
      if (!piece.tagTitle.isEmpty()) titles.last() += piece.tagTitle;  // named once per song
    }
    const QStringList named{QStringLiteral("Гурт А - Перша пісня"), QStringLiteral("Друга"),
                            QStringLiteral("Гурт В - Третя/../x")};
    QCOMPARE(titles, named + named);
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i) {
      QVERIFY(songs[i] == one.mid(links[i], (i < 2 ? links[i + 1] : one.size()) - links[i]));
      QVERIFY(songs[i + 3] == songs[i]);
      if (chunk != 1) continue;
      const QString path = dir.filePath(QString::number(i) + QStringLiteral(".ogg"));
      putFile(path, songs[i]);
      QCOMPARE(audiocheck::decodeErrors(path), QString());
    }
  }

  // Opus radio names its songs in OpusTags: a chain of two Opus streams, made here, is
  // cut at the second and each part is named by its own tags and plays alone.
  void chainedOpusNamedByTags() {
    QTemporaryDir dir;
    QByteArray stream;
    const QList<QStringList> tags{{QStringLiteral("ARTIST=Гурт"), QStringLiteral("TITLE=Опус")},
                                  {QStringLiteral("TITLE=Друга")}};
    for (const QStringList& fields : tags) {
      const QString path = dir.filePath(QStringLiteral("part.opus"));
      QStringList arguments{QStringLiteral("-v"),
                            QStringLiteral("error"),
                            QStringLiteral("-y"),
                            QStringLiteral("-f"),
                            QStringLiteral("lavfi"),
                            QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=500:duration=1"),
                            QStringLiteral("-c:a"),
                            QStringLiteral("libopus"),
                            QStringLiteral("-f"),
                            QStringLiteral("ogg")};
      for (const QString& field : fields) arguments << QStringLiteral("-metadata") << field;
      QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), arguments << path), 0);
      stream += fileBytes(path);
    }
    SongCutter cutter;
    const QList<Piece> pieces = cut(cutter, stream, {}, 700);
    QCOMPARE(cutter.format(), AudioFormat::Ogg);
    QList<qint64> starts;
    const QList<QByteArray> songs = songsOf(pieces, &starts);
    QCOMPARE(starts, QList<qint64>{oggStreamStarts(stream).value(1)});
    QStringList titles;
    for (const Piece& piece : pieces)
      if (!piece.tagTitle.isEmpty()) titles.append(piece.tagTitle);
    QCOMPARE(titles, (QStringList{QStringLiteral("Гурт - Опус"), QStringLiteral("Друга")}));
    for (int i = 0; i < songs.size(); ++i) {
      const QString path = dir.filePath(QString::number(i) + QStringLiteral(".ogg"));
      putFile(path, songs[i]);
      QCOMPARE(audiocheck::decodeErrors(path), QString());
    }
  }

  // A comment header too big for one page (a long comment, cover art) spans pages on
  // which no packet ends (granule position -1): they are header pages all the same, so
  // a song cut in the middle of that stream gets every header and plays, and the title
  // after the long comment is read.
  void oggCommentSpanningPages() {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.ogg"));
    QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                fixture("tone-440hz.ogg"), QStringLiteral("-c"), QStringLiteral("copy"),
                                QStringLiteral("-metadata"), QStringLiteral("COMMENT=") + QString(90000, u'x'),
                                QStringLiteral("-metadata"), QStringLiteral("TITLE=Довга"), big}),
             0);
    const QByteArray stream = fileBytes(big);
    const QList<qint64> audio = oggAudioPages(stream);
    QVERIFY(audio.size() >= 2);
    SongCutter cutter;
    const QList<Piece> pieces = cut(cutter, stream, {audio[0] + 1}, 4096);
    QList<qint64> starts;
    const QList<QByteArray> songs = songsOf(pieces, &starts);
    QCOMPARE(starts, QList<qint64>{audio[1]});
    QStringList titles;
    for (const Piece& piece : pieces)
      if (!piece.tagTitle.isEmpty()) titles.append(piece.tagTitle);
    QCOMPARE(titles, QStringList{QStringLiteral("Довга")});
    QVERIFY(songs[1].startsWith(stream.left(audio[0])));  // every header page
    putFile(dir.filePath(QStringLiteral("b.ogg")), songs[1]);
    QCOMPARE(audiocheck::decodeErrors(dir.filePath(QStringLiteral("b.ogg"))), QString());
  }

  // The title a comment packet gives, from the network: what a well-formed packet names,
  // and nothing from one whose lengths run past its end.
  void titleFromComments_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("title");
    const QByteArray vorbis("\x03vorbis");
    const QByteArray opus("OpusTags");
    QTest::newRow("artist and title") << commentPacket(vorbis, {"ARTIST=Гурт", "TITLE=Пісня"})
                                      << QStringLiteral("Гурт - Пісня");
    QTest::newRow("title alone") << commentPacket(vorbis, {"GENRE=pop", "TITLE= Пісня "}) << QStringLiteral("Пісня");
    QTest::newRow("artist alone") << commentPacket(vorbis, {"ARTIST=Гурт"}) << QStringLiteral("Гурт");
    QTest::newRow("any case, the first of each")
        << commentPacket(vorbis, {"title=Перша", "Title=Друга", "artist=A"}) << QStringLiteral("A - Перша");
    QTest::newRow("opus") << commentPacket(opus, {"TITLE=Пісня", "ARTIST=Гурт"}) << QStringLiteral("Гурт - Пісня");
    QTest::newRow("no title") << commentPacket(vorbis, {"COMMENT=x", "TITLE", "TITLEX=y"}) << QString();
    QTest::newRow("not a comment packet") << commentPacket("\x05vorbis", {"TITLE=x"}) << QString();
    QTest::newRow("long value cut on a character") << commentPacket(vorbis, {"TITLE=" + QString(700, u'ї').toUtf8()})
                                                   << QString(OggComments::kMaxValueBytes / 2, u'ї');
    QTest::newRow("field past the end") << vorbis + little32(7) + "encoder" + little32(1) + little32(1000) + "TITLE=x"
                                        << QString();
    QTest::newRow("vendor past the end") << vorbis + little32(0xFFFFFFFF) + "enc" << QString();
    QByteArray count = commentPacket(vorbis, {"TITLE=x"});
    count.replace(7 + 4 + 7, 4, little32(0xFFFFFFFF));
    QTest::newRow("count past the end") << count << QString();
    QTest::newRow("cut short") << commentPacket(vorbis, {"TITLE=x"}).left(12) << QString();
  }
  void titleFromComments() {
    QFETCH(QByteArray, packet);
    QFETCH(QString, title);
    QCOMPARE(ogg::titleFromComments(packet), title);
  }

  // A stream that sends header page after header page is not kept whole: the headers
  // handed out with a song stay within kMaxHeaderBytes, and every byte still passes.
  void oggHeadersAreBounded() {
    QByteArray stream;
    for (quint32 serial = 1; serial <= 20; ++serial) stream += oggPage(0x02, 0, serial, QByteArray(60000, 'h'));
    stream += oggPage(0x00, 1000, 1, QByteArray(100, 'a'));
    SongCutter cutter;
    const QList<Piece> pieces = cut(cutter, stream, {}, 50000);
    QByteArray joined;
    for (const Piece& piece : pieces) {
      joined += piece.bytes;
      QVERIFY(piece.headers.size() <= SongCutter::kMaxHeaderBytes);
    }
    QVERIFY(joined == stream);
    QVERIFY(pieces.last().audio);
    QVERIFY(pieces.last().headers.size() > SongCutter::kMaxHeaderBytes / 2);
  }

  // What is no frame stays where it came: junk before the first frame, a stray tag, and
  // a stream of no known format, given up on after kSniffBytes and passed through whole.
  void bytesThatAreNoFrame_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("format");
    const QByteArray mp3 = fileBytes(fixture("tone-1khz.mp3"));
    QByteArray noise(SongCutter::kSniffBytes + 10, '\0');
    QRandomGenerator random(3);
    for (char& byte : noise) byte = char(random.bounded(256));
    QTest::newRow("junk before MP3") << QByteArray("\xff\xfb junk \xff") + mp3 << int(AudioFormat::Mp3);
    QTest::newRow("tag mid-stream") << mp3.left(3000) + "TAG and more" + mp3.mid(3000) << int(AudioFormat::Mp3);
    QTest::newRow("noise") << noise << int(AudioFormat::Unknown);
    QTest::newRow("text") << QByteArray(SongCutter::kSniffBytes + 1, 'a') << int(AudioFormat::Unknown);
  }
  void bytesThatAreNoFrame() {
    QFETCH(QByteArray, stream);
    QFETCH(int, format);
    SongCutter cutter;
    QByteArray joined;
    for (const Piece& piece : cut(cutter, stream, {}, 500)) joined += piece.bytes;
    QVERIFY(joined == stream);
    QCOMPARE(int(cutter.format()), format);
    QCOMPARE(cutter.gaveUp(), format == int(AudioFormat::Unknown));
  }
};

QTEST_GUILESS_MAIN(SongCutterTest)
#include "test_song_cutter.moc"
