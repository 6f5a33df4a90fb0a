#pragma once
// Owns libVLC and runs every libVLC call on a thread of its own, so the GUI thread
// never waits for the network or for libVLC's stop. Commands arrive as queued
// calls; libVLC's events are copied in libVLC's callback, posted to this thread,
// and turned into a PlayerStatus sent out with statusChanged().
//
// Radio streams over HTTP and HTTPS are read by the program's own StreamReader, one
// connection each, and reach libVLC from memory; the reader's titles are decoded here
// (titles::decode, or the station's encoding when one is set). libVLC opens everything
// else itself, and whatever the reader declines.
//
// It follows playlists to their first entry (PlaylistChain), keeps the now-playing
// title and a watchdog: a stream that shows no progress for
// options.watchdogMs fails with "no answer". A stream that has played and then ends
// or fails without a command is opened again, with pauses that Reconnect decides; it
// shows as reconnecting from the moment the next attempt is set.
//
// Every request names Kvelora (useragent::http()). A stream opened with headers of its
// own gets them as options of its media, and so does every media it leads to: its
// reconnections and the playlist entries followed from it. A locator opened without
// headers gets those the installed lookup knows for it; the lookup runs here, on the
// engine's thread, so it may read files.
#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

#include "player/PlayerOptions.h"
#include "player/PlayerStatus.h"
#include "player/PlaylistChain.h"
#include "player/Reconnect.h"
#include "player/StreamHeaders.h"
#include "player/TitleEncoding.h"
#include "player/VlcFailureLog.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;
struct libvlc_event_t;
class VideoSurface;
class StreamPipe;
class StreamReader;

class VlcEngine : public QObject {
  Q_OBJECT
 public:
  VlcEngine(const PlayerOptions& options, VideoSurface* surface);
  ~VlcEngine() override;

  // Creates the libVLC instance and player; false when libVLC cannot start.
  // Called once, on the engine's thread, before any command.
  bool initialise();

  using HeaderLookup = std::function<StreamHeaders(const QString& locator)>;

  // Commands; each runs on the engine's thread.
  void setHeaderLookup(HeaderLookup lookup);
  void open(const QString& url, const StreamHeaders& headers);  // an empty locator stops and plays nothing
  void openLookingUp(const QString& url);                       // with the headers the lookup knows
  void play();
  void pause();
  void stop();
  void setVolume(int volume);
  void setTitleEncoding(titles::Encoding encoding);  // for the stream open now and those after it
  void refitVideo();                                 // restarts the video output, so it takes the surface's new size
  void shutdown();                                   // stops and releases libVLC

  // The reader of radio streams: listeners on any thread may connect to its audioRead
  // and titleRead signals (queued), for the bytes and raw titles as they pass.
  StreamReader* streamReader() const { return reader_; }

  // Bytes from the reader that libVLC takes without a sound are not media.
  static constexpr qint64 kNotMediaBytes = 32 * 1024;
  static constexpr int kVideoSizeTries = 40;  // time changes to wait for a picture's size

 Q_SIGNALS:
  void statusChanged(const PlayerStatus& status);
  void videoFormatChanged(QSize visible, int sarNum, int sarDen);

 private:
  struct Event {
    int type;
    float buffering;
    unsigned generation;
  };
  static void onLibvlcEvent(const libvlc_event_t* event, void* data);
  void handle(const Event& event);
  void openLocator();                       // the locator itself, at the head of a new playlist chain
  void startStream(libvlc_media_t* media);  // through the reader when it may read it
  void readerAccepted();
  void readerDeclined();
  void readerTitle(const QByteArray& raw);
  void readerTagTitle(const QString& title);
  void announce();
  void preparePlayer();
  void renewPlayer();  // a new player for the next stream, its volume set
  void startMedia(libvlc_media_t* media, bool announcing = true);
  void releaseMedia();
  void stopPlayer();
  void followPlaylistOrEnd();
  void reportPlaying();
  void fail(FailureCause cause);  // the stream stopped by itself: try again or show why
  void retry();
  void cancelRetry();
  bool readVideoFormat();  // whether the video's size is known
  void readTitle();
  void showTitle(const QString& title);
  void report(PlayerState state, int percent = 0);
  void applyVolume();
  void progress();  // data arrived: restart the watchdog
  void watchdogExpired();

  PlayerOptions options_;
  VideoSurface* surface_;
  libvlc_instance_t* instance_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;
  libvlc_media_t* media_ = nullptr;  // what the player plays now: the locator or a playlist entry
  bool metaWatched_ = false;         // media_ has the title handler attached
  VlcFailureLog failureLog_;
  QString url_;
  StreamHeaders headers_;  // the stream's own, for each media it leads to
  HeaderLookup headerLookup_;
  PlaylistChain chain_;
  int volume_ = 50;
  bool active_ = false;  // a stream is open: not stopped, ended or failed
  bool paused_ = false;
  bool started_ = false;  // the input has opened and is reading
  bool sounded_ = false;  // this media has played
  PlayerStatus status_;
  QTimer* watchdog_ = nullptr;
  StreamReader* reader_ = nullptr;
  std::shared_ptr<StreamPipe> pipe_;  // what the playing media reads, when the reader feeds it
  QByteArray rawTitle_;               // the reader's last title, as sent
  QString tagTitle_;                  // the song's title in the stream's own tags (Ogg comments)
  titles::Encoding titleEncoding_ = titles::Encoding::Auto;
  // A picture shows but its size is not known yet (MPEG-TS names it only once its
  // packets are read, with no event): it is read again as playing time passes.
  int videoSizeTries_ = 0;
  std::atomic<unsigned> generation_{0};  // events of an earlier stream are ignored
  // Reconnecting a stream that dropped.
  Reconnect reconnect_;
  bool retrying_ = false;  // reconnecting: from a drop until the stream plays again
  unsigned retryGeneration_ = 0;
  QTimer* retryTimer_ = nullptr;
  QElapsedTimer clock_;
};
