/*
 * Turns the player's live stream into one file per song. audio() runs the bytes through cutter_,
 * which returns pieces cut at frame boundaries, and take() sends each piece to the writer thread
 * while a song's file is open, or else to the hold, which trimHold() keeps within the limits.
 * title() marks a cut and queues its title in nextTitles_; the queued title is used when a piece
 * that starts a song arrives. openFile() starts a file once mayOpenFile() allows and writes the
 * whole hold into it first. Every writer call is queued to writerThread_, so the writer runs them
 * in the order they were posted.
 */
#include "recording/Recorder.h"

#include <QDateTime>
#include <QFileInfo>

#include "platform/Log.h"

namespace recording {

// writer_ gets no parent so it can be moved to writerThread_; it is deleted in that thread when
// the thread finishes. clock_ starts first because take() stamps each held piece with
// clock_.elapsed().
Recorder::Recorder(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), writer_(new SongWriter(limits.space)), copy_(limits.space) {
  clock_.start();
  writerThread_.setObjectName(QStringLiteral("recording writer"));
  writer_->moveToThread(&writerThread_);
  connect(&writerThread_, &QThread::finished, writer_, &QObject::deleteLater);
  connect(writer_, &SongWriter::begun, this, &Recorder::writerBegun);
  connect(writer_, &SongWriter::finished, this, &Recorder::fileFinished);
  connect(writer_, &SongWriter::failed, this, &Recorder::writerFailed);
  connect(writer_, &SongWriter::recovered, this, &Recorder::leftoversRecovered);
  writerThread_.start();
  connect(&copy_, &StreamCopy::begun, this, &Recorder::copyBegun);
  connect(&copy_, &StreamCopy::finished, this, &Recorder::fileFinished);
  connect(&copy_, &StreamCopy::failed, this, &Recorder::copyFailed);
}

Recorder::~Recorder() {
  // Queued before the empty blocking call below, so the open file is finished before the thread
  // stops.
  if (song_.fileOpen) onWriter([writer = writer_] { writer->finish(true); });
  // Every write posted so far is done before the thread ends (quit() would drop them).
  QMetaObject::invokeMethod(
      writer_, [] {}, Qt::BlockingQueuedConnection);
  writerThread_.quit();
  writerThread_.wait();
}

template <typename F>
void Recorder::onWriter(F&& call) {
  // Queued calls run on the writer thread in the order they were posted, so begin() always comes
  // before the writes and finish() of its file.
  QMetaObject::invokeMethod(writer_, std::forward<F>(call), Qt::QueuedConnection);
}

void Recorder::setStation(const QString& name, titles::Encoding encoding) {
  station_ = name;
  encoding_ = encoding;
}

void Recorder::streamBegan() {
  // Runs before the cutter is reset, so nothing of the old stream reaches the new song.
  endSong(true);  // a stream that broke off: its song ends where the bytes did
  cutter_ = SongCutter();
  streaming_ = true;
  titleSeen_ = false;
  nextTitles_.clear();
  // titleSeen_ was just cleared, so this song is not named: its file waits up to titleWaitMs for
  // the first title.
  newSong(QString(), true);
}

void Recorder::audio(const QByteArray& bytes) {
  if (!streaming_) return;
  const QList<Piece> pieces = cutter_.feed(bytes);
  // Once the cutter gives up, the hold can never become a file, so it is dropped. Only a direct
  // recording is stopped; a copy reads its own connection.
  if (cutter_.gaveUp()) {
    hold_.clear();
    heldBytes_ = 0;
    if (recording_ && !copying_) {
      stop(QStringLiteral("Запис зупинено: звук цієї станції не в MP3, AAC чи Ogg, таких програма не записує."));
      Q_EMIT failed(status_);
    }
    return;
  }
  for (const Piece& piece : pieces) take(piece);
  // With no title and no cut pending, a cut with an empty title is marked after untitledCutMs. The
  // pending entry stops a second mark until that cut is made.
  if (song_.title.isEmpty() && nextTitles_.isEmpty() && song_.since.elapsed() >= limits_.untitledCutMs) {
    cutter_.markCut();
    nextTitles_.append(QString());
  }
  // Runs after the pieces are taken, so the hold already contains this call's bytes when it is
  // written.
  if (recording_ && !copying_ && !song_.fileOpen && mayOpenFile()) openFile();
}

void Recorder::title(const QByteArray& raw) {
  if (!streaming_) return;
  const QString text = titles::decode(raw, encoding_);
  if (!titleSeen_) {
    // The first title names the song already under way: no cut.
    titleSeen_ = true;
    if (!song_.fileOpen) {
      song_.title = text;
      song_.named = true;
      song_.fromTags = false;
    }
    return;
  }
  // A title is compared with the last pending one, or with the current song's title. Example: the
  // song is "A" and "B" arrives, so a cut is marked and nextTitles_ is [B]; a repeated "B" is then
  // ignored.
  if ((nextTitles_.isEmpty() ? song_.title : nextTitles_.last()) == text) return;
  cutter_.markCut();
  nextTitles_.append(text);
}

void Recorder::take(const Piece& piece) {
  if (piece.startsSong) {
    // Titles that changed within one frame: the last one names the song. A new Ogg
    // logical stream with no title change keeps the station's title in force; one
    // that came from the old stream's comments names nothing now.
    QString next = piece.marks == 0 && !song_.fromTags ? song_.title : QString();
    // One queued title is taken per mark this piece covers. Example: marks 2 and nextTitles_ [B,
    // C] give C.
    for (int i = 0; i < piece.marks && !nextTitles_.isEmpty(); ++i) next = nextTitles_.takeFirst();
    // The finished song is not cut short, and its hold is cleared.
    endSong(false);
    newSong(next, false);
  }
  // Ogg: the stream's comments name a song the station's own titles leave unnamed.
  if (!piece.tagTitle.isEmpty() && song_.title.isEmpty() && !song_.fileOpen) {
    song_.title = piece.tagTitle;
    song_.named = true;
    song_.fromTags = true;
  }
  song_.audio = song_.audio || piece.audio;
  if (song_.fileOpen) {
    const QByteArray bytes = piece.bytes;
    onWriter([writer = writer_, bytes] { writer->write(bytes); });
    return;
  }
  // Held for minutes: kept at its size, without the room the cutter's appends left.
  QByteArray held = piece.bytes;
  // squeeze() drops the spare capacity left by the cutter's appends.
  held.squeeze();
  hold_.append(Held{clock_.elapsed(), held, piece.headers});
  heldBytes_ += piece.bytes.size();
  trimHold();
}

// The oldest bytes go first; the song is then kept from the middle.
void Recorder::trimHold() {
  const qint64 now = clock_.elapsed();
  // Example: with holdBytes at 48 MB, the oldest pieces are removed until the rest fits. Each
  // removal means the song's start is lost, so fromMiddle is set.
  while (!hold_.isEmpty() && (heldBytes_ > limits_.holdBytes || now - hold_.first().atMs > limits_.holdMs)) {
    heldBytes_ -= hold_.first().bytes.size();
    hold_.removeFirst();
    song_.fromMiddle = true;
  }
}

void Recorder::newSong(const QString& title, bool fromMiddle) {
  song_ = Song{};
  song_.title = title;
  song_.fromMiddle = fromMiddle;
  // A song begun by a cut has its title settled; a song joined midway is named only once the
  // stream has sent a title.
  song_.named = !fromMiddle || titleSeen_;
  song_.since.start();
}

void Recorder::endSong(bool cutShort) {
  if (song_.fileOpen) {
    onWriter([writer = writer_, cutShort] { writer->finish(cutShort); });
    song_.fileOpen = false;
    currentFile_.clear();
  }
  hold_.clear();
  heldBytes_ = 0;
}

// A song's file begins once its name is known, or once its title is no longer awaited.
bool Recorder::mayOpenFile() const {
  // Example: an unnamed song with audio may open its file once since reaches titleWaitMs (10000 ms
  // by default).
  return cutter_.formatKnown() && song_.audio && (song_.named || song_.since.elapsed() >= limits_.titleWaitMs);
}

void Recorder::openFile() {
  // The file's time is backdated by the song's age: a song that began 90 s ago gets a name 90 s
  // earlier than now.
  const QDateTime began = QDateTime::currentDateTime().addMSecs(-song_.since.elapsed());
  const QString stem = stemFor(station_, song_.title, song_.fromMiddle ? Mark::FromMiddle : Mark::Whole,
                               began.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
  // The headers of the oldest held piece go first, so the file starts with the Ogg header pages in
  // force where its bytes begin.
  QByteArray first = hold_.isEmpty() ? QByteArray() : hold_.first().headers;
  for (const Held& held : hold_) first += held.bytes;
  hold_.clear();
  heldBytes_ = 0;
  // begin() and the first write share one queued call, so no other call posted later can run
  // between them.
  onWriter([writer = writer_, folder = folder_, stem, extension = extensionOf(cutter_.format()), first] {
    writer->begin(folder, stem, extension);
    writer->write(first);
  });
  song_.fileOpen = true;
}

bool Recorder::start(const QString& folder) {
  // Calling it again while recording is harmless. A stream the cutter cannot read falls back to a
  // second connection when one is playing.
  if (recording_) return true;
  if (!canRecord()) {
    if (canCopy()) {
      startCopy(folder);
      return true;
    }
    setStatus(QStringLiteral("Записати можна радіостанцію чи телеканал, що грає. Зараз нічого не грає."));
    return false;
  }
  folder_ = folder;
  recording_ = true;
  setStatus(QStringLiteral("Запис почато."));
  Q_EMIT recordingChanged(true);
  // Otherwise the file opens later, from audio(), once mayOpenFile() allows.
  if (mayOpenFile()) openFile();
  return true;
}

void Recorder::stop(const QString& why) {
  if (!recording_) return;
  if (copying_) {
    copy_.stop();
    copying_ = false;
  }
  if (song_.fileOpen) {
    onWriter([writer = writer_] { writer->finish(true); });
    song_.fileOpen = false;
    // The rest of this song goes back to the hold, and a later file would be marked as starting
    // midway.
    song_.fromMiddle = true;  // what follows of this song is held from here
  }
  currentFile_.clear();
  recording_ = false;
  setStatus(why.isEmpty() ? QStringLiteral("Запис зупинено.") : why);
  Q_EMIT recordingChanged(false);
}

void Recorder::streamEnded(const QString& why) {
  stop(why);
  streaming_ = false;
  endSong(true);
  nextTitles_.clear();
}

void Recorder::recover(const QString& folder) {
  onWriter([writer = writer_, folder] { writer->recover(folder); });
}

void Recorder::writerBegun(const QString& path) {
  // A begun report that arrives after the recording stopped is ignored.
  if (!recording_) return;
  currentFile_ = path;
  setStatus(QStringLiteral("Записую: %1").arg(QFileInfo(path).fileName()));
}

void Recorder::writerFailed(const QString& message) {
  if (!recording_) return;
  // No finish() is posted. With fileOpen false, the song's later bytes go to the hold again.
  song_.fileOpen = false;
  song_.fromMiddle = true;
  currentFile_.clear();
  recording_ = false;
  setStatus(message);
  Q_EMIT recordingChanged(false);
  Q_EMIT failed(message);
}

void Recorder::setSource(const QString& locator, const StreamHeaders& headers) {
  sourceLocator_ = locator;
  sourceHeaders_ = headers;
}

void Recorder::startCopy(const QString& folder) {
  folder_ = folder;
  recording_ = true;
  copying_ = true;
  setStatus(QStringLiteral("Запис почато."));
  Q_EMIT recordingChanged(true);
  copy_.start(folder, station_, sourceLocator_, sourceHeaders_);
}

void Recorder::copyBegun(const QString& path) {
  // A report that arrives after copying stopped is ignored.
  if (!copying_) return;
  currentFile_ = path;
  // Said once, beside the file's name, while it records.
  setStatus(QStringLiteral("Записую: %1 (запис відкрив потік ще раз: друге з'єднання з сервером)")
                .arg(QFileInfo(path).fileName()));
}

void Recorder::copyFailed(const QString& message) {
  if (!copying_) return;
  copying_ = false;
  currentFile_.clear();
  recording_ = false;
  setStatus(message);
  Q_EMIT recordingChanged(false);
  Q_EMIT failed(message);
}

void Recorder::setStatus(const QString& text) {
  // A repeated text is neither logged nor emitted again.
  if (status_ == text) return;
  status_ = text;
  qCInfo(recordingLog, "%s", qUtf8Printable(text));
  Q_EMIT statusChanged(text);
}

}  // namespace recording
