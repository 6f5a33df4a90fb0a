#pragma once
// Records a stream that the program's stream reader does not read (HLS, TV, mms, rtsp,
// playlists that lead elsewhere, video) as MPEG-TS, as the server sent it, without
// touching what plays. libVLC 3 has no record call, and a ":sout=" added to media that
// already plays does nothing, so the stream's locator is opened a second time, with
// the station's own user agent and referrer, in a libVLC player of this class's own
// that has no sound or picture and writes the stream through
// ":sout=#std{access=file,mux=ts,dst=…}". That is a second connection to the server;
// the recorder tells the user so. A playlist is followed to its first entry, as the
// player follows it (PlaylistChain).
//
// One file per recording, "<station> - <date time>.ts" (FileNames.h), written under
// its final name plus partSuffix() and renamed when it ends; TS plays up to its last
// whole packet, so what a kill leaves is named by recoverLeftovers() at the next start.
// Free space is checked before it begins and every kCheckMs while it runs, as
// SongWriter checks it (SpaceLimits). What ends it: stop(); the second opening coming
// to its end, failing (404, the server gone) or bringing nothing for kStallMs; too
// little space. Each of those but stop() says why in the user's words (failed()); a
// fault ends the file marked as cut short, an end leaves it whole, and a file with
// nothing in it is removed. Playback is never touched.
//
// Threading: the object lives on the GUI thread and its calls return at once; libVLC
// and the file are handled on a thread of its own, since libvlc_media_player_stop waits
// for the input thread. Its signals come on the GUI thread. The destructor waits for
// the stop (at exit only).
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

#include "player/StreamHeaders.h"
#include "recording/SongWriter.h"

namespace recording {

class CopyWorker;

class StreamCopy : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCheckMs = 1000;
  static constexpr int kStallMs = 20000;

  using HeaderLookup = std::function<StreamHeaders(const QString& locator)>;

  explicit StreamCopy(SpaceLimits limits = {}, QObject* parent = nullptr);
  ~StreamCopy() override;

  // How to find the headers of a locator that comes without any, as the player finds
  // them; it runs on the copy's thread, so it may read files.
  void setHeaderLookup(HeaderLookup lookup);

  // Opens `locator` again and records it into `folder`; one running ends first.
  void start(const QString& folder, const QString& station, const QString& locator, const StreamHeaders& headers);
  // Ends the recording; its file takes its name.
  void stop();
  bool isRunning() const { return running_; }

 Q_SIGNALS:
  void begun(const QString& path);  // the name the file will have
  void finished(const QString& path);
  void failed(const QString& message);

 private:
  friend class CopyWorker;
  void workerFailed(unsigned session, const QString& message);

  QThread thread_;
  CopyWorker* worker_;
  bool running_ = false;
  unsigned session_ = 0;  // a fault of a recording stopped since is not news
};

}  // namespace recording
