#pragma once
// Records the radio stream that plays, a file per song, from the bytes the player's
// stream reader passes on (the audio as the station sent it, never re-encoded): no
// second connection, and playback never waits on it. The stream is cut where the
// title changes, at a frame boundary (SongCutter); files are written on a thread of
// their own (SongWriter).
//
// While it does not record it holds the current song since its start (at most
// Limits::holdMs of it, and holdBytes), so that the song playing when recording
// starts is kept from its beginning. The song under way when the stream began is kept
// from there and marked as such in its name, as is one longer than the hold. A
// stream that names no title is cut every Limits::untitledCutMs. An Ogg stream is also
// cut where a new logical stream begins, and a song its station names by no title of
// its own (ICY) takes the title from that stream's comments: the station's title, when
// it sends one, is what the player shows and the history keeps, so it names the file.
//
// A stream the reader does not read (HLS, TV, mms, rtsp, video) is recorded another
// way: StreamCopy opens its locator a second time and writes it as MPEG-TS, one file
// per recording; the status says that this is a second connection.
//
// What ends a recording: stop(), a new station, the player stopping or failing, a
// stream the recorder cannot cut (not MP3, AAC in ADTS or Ogg), a full disk or a
// folder it cannot write; the file being written ends cut short, and status() says
// why. A stream that drops and comes back goes on into a new file.
//
// GUI thread; the stream's bytes and titles must come in stream order (queued
// connections from the reader's thread keep it).
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include "player/TitleEncoding.h"
#include "recording/SongCutter.h"
#include "recording/SongWriter.h"
#include "recording/StreamCopy.h"

namespace recording {

class Recorder : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qint64 holdMs = 15 * 60 * 1000;
    qint64 holdBytes = 48 * 1024 * 1024;  // 15 minutes at 320 kbit/s is 36 MB
    qint64 untitledCutMs = 60 * 60 * 1000;
    qint64 titleWaitMs = 10 * 1000;  // how long a new stream's first file waits for its title
    SpaceLimits space;
  };

  explicit Recorder(QObject* parent = nullptr) : Recorder(Limits{}, parent) {}
  Recorder(Limits limits, QObject* parent = nullptr);
  ~Recorder() override;  // the file being written ends cut short; waits for the writer

  // The station that plays and how its titles are encoded (from the record of what plays).
  void setStation(const QString& name, titles::Encoding encoding);
  // The stream from the player's reader: a new stream begins, its bytes, a title change.
  void streamBegan();
  void audio(const QByteArray& bytes);
  void title(const QByteArray& raw);
  // The stream ended (the player stopped, failed, another station); recording stops with `why`.
  void streamEnded(const QString& why);

  // What the player plays, for a stream the reader does not read, and whether it plays
  // (opening, playing or paused); such a stream is recorded by opening it again.
  void setSource(const QString& locator, const StreamHeaders& headers);
  void setSourcePlays(bool plays) { sourcePlays_ = plays; }
  // How the second opening finds the headers of a locator that has none (as the player does).
  void setHeaderLookup(StreamCopy::HeaderLookup lookup) { copy_.setHeaderLookup(std::move(lookup)); }

  // Starts recording into `folder`; false, with status() saying why, when the stream
  // playing cannot be recorded.
  bool start(const QString& folder);
  void stop(const QString& why = QString());
  bool isRecording() const { return recording_; }
  // A stream plays through the reader in a format the recorder cuts.
  bool canRecord() const { return streaming_ && !cutter_.gaveUp(); }
  // Something else plays, which is recorded by opening it again.
  bool canCopy() const { return sourcePlays_ && !sourceLocator_.isEmpty(); }
  bool isCopying() const { return copying_; }
  QString status() const { return status_; }
  QString currentFile() const { return currentFile_; }  // the name the song being written will have
  // Left-over temporary files in `folder` get their names, marked as cut short (on the writer's thread).
  void recover(const QString& folder);

  qint64 heldBytes() const { return heldBytes_; }  // what the hold costs now

 Q_SIGNALS:
  void recordingChanged(bool on);
  // Recording stopped by a fault the user must hear of (a full disk, a folder it cannot
  // write, a stream it cannot cut); the same text is status().
  void failed(const QString& message);
  void statusChanged(const QString& text);
  void fileFinished(const QString& path);
  void leftoversRecovered(const QStringList& names);

 private:
  struct Song {
    QString title;
    bool fromMiddle = false;
    bool named = false;     // its title is settled (the stream's first one is awaited a while)
    bool fromTags = false;  // its title came from an Ogg stream's comments, not the station's titles
    QElapsedTimer since;
    bool fileOpen = false;  // a file of this song is being written
    bool audio = false;     // a frame of sound came (a new Ogg stream's headers alone make no file)
  };
  struct Held {
    qint64 atMs = 0;
    QByteArray bytes;
    QByteArray headers;  // Ogg header pages in force where these bytes begin
  };

  void take(const Piece& piece);
  void newSong(const QString& title, bool fromMiddle);
  void endSong(bool cutShort);
  bool mayOpenFile() const;
  void openFile();
  void trimHold();
  void setStatus(const QString& text);
  void writerFailed(const QString& message);
  void writerBegun(const QString& path);
  void startCopy(const QString& folder);
  void copyBegun(const QString& path);
  void copyFailed(const QString& message);
  template <typename F>
  void onWriter(F&& call);

  Limits limits_;
  QThread writerThread_;
  SongWriter* writer_;
  QElapsedTimer clock_;

  QString station_;
  titles::Encoding encoding_ = titles::Encoding::Auto;
  SongCutter cutter_;
  bool streaming_ = false;
  bool titleSeen_ = false;     // the stream named its first title (the song under way)
  QList<QString> nextTitles_;  // titles of the cuts marked and not yet made, in order
  Song song_;
  QList<Held> hold_;
  qint64 heldBytes_ = 0;

  bool recording_ = false;
  QString folder_;
  QString status_;
  QString currentFile_;

  QString sourceLocator_;
  StreamHeaders sourceHeaders_;
  bool sourcePlays_ = false;
  bool copying_ = false;  // recording through copy_
  StreamCopy copy_;
};

}  // namespace recording
