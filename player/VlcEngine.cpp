#include "player/VlcEngine.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

#include <vlc/vlc.h>

#include "platform/NetworkPolicy.h"
#include "player/StreamPipe.h"
#include "player/StreamReader.h"
#include "player/VideoSurface.h"

namespace {

constexpr libvlc_event_type_t kPlayerEvents[] = {
    libvlc_MediaPlayerOpening,     libvlc_MediaPlayerBuffering,  libvlc_MediaPlayerPlaying,
    libvlc_MediaPlayerPaused,      libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError,
    libvlc_MediaPlayerTimeChanged, libvlc_MediaPlayerVout,       libvlc_MediaPlayerESAdded,
};

}  // namespace

VlcEngine::VlcEngine(const PlayerOptions& options, VideoSurface* surface)
    : options_(options),
      surface_(surface),
      chain_(options.maxPlaylistDepth),
      watchdog_(new QTimer(this)),
      reconnect_(options.reconnect),
      retryTimer_(new QTimer(this)) {
  reader_ = new StreamReader(this);
  connect(reader_, &StreamReader::accepted, this, &VlcEngine::readerAccepted);
  connect(reader_, &StreamReader::declined, this, &VlcEngine::readerDeclined);
  connect(reader_, &StreamReader::failed, this, &VlcEngine::fail);
  connect(reader_, &StreamReader::titleRead, this, &VlcEngine::readerTitle);
  connect(reader_, &StreamReader::tagTitleRead, this, &VlcEngine::readerTagTitle);
  watchdog_->setSingleShot(true);
  watchdog_->setInterval(options_.watchdogMs);
  connect(watchdog_, &QTimer::timeout, this, &VlcEngine::watchdogExpired);
  retryTimer_->setSingleShot(true);
  connect(retryTimer_, &QTimer::timeout, this, &VlcEngine::retry);
  clock_.start();
}

VlcEngine::~VlcEngine() { shutdown(); }

bool VlcEngine::initialise() {
  QList<QByteArray> arguments;
  for (const QString& argument : options_.libvlcArguments()) arguments.append(argument.toUtf8());
  QList<const char*> argv;
  for (const QByteArray& argument : arguments) argv.append(argument.constData());
  instance_ = libvlc_new(int(argv.size()), argv.data());
  if (!instance_) return false;
  // libVLC puts its own "LibVLC/<version>" after the product, as useragent::http() reads.
  libvlc_set_user_agent(instance_, useragent::applicationName().constData(), network::userAgent().constData());
  player_ = libvlc_media_player_new(instance_);
  if (!player_) {
    libvlc_release(instance_);
    instance_ = nullptr;
    return false;
  }
  failureLog_.attachTo(instance_);
  preparePlayer();
  return true;
}

// The video surface, the event handlers and the volume, for a new player.
void VlcEngine::preparePlayer() {
  surface_->attachTo(player_);
  libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
  for (libvlc_event_type_t type : kPlayerEvents) libvlc_event_attach(events, type, &VlcEngine::onLibvlcEvent, this);
  applyVolume();
}

// libVLC's stop takes the player's audio output down with the stream, and libVLC keeps
// no volume while no audio output exists: a stream started on a stopped player would
// be heard at full volume until the volume is set again. A new player has its audio
// output from the start, so the volume is set before the stream plays. This holds for
// the first stream too: the player made at libVLC's start, given its volume then, plays
// its first stream at full volume.
void VlcEngine::renewPlayer() {
  libvlc_media_player_t* fresh = libvlc_media_player_new(instance_);
  if (!fresh) return;  // the stopped player plays the stream, at full volume
  libvlc_media_player_release(player_);
  player_ = fresh;
  preparePlayer();
}

void VlcEngine::shutdown() {
  if (!instance_) return;
  stopPlayer();
  releaseMedia();
  libvlc_media_player_release(player_);
  player_ = nullptr;
  VlcFailureLog::detachFrom(instance_);
  libvlc_release(instance_);
  instance_ = nullptr;
}

// Runs on a libVLC thread: copy what is needed and post it; no libVLC calls here.
void VlcEngine::onLibvlcEvent(const libvlc_event_t* event, void* data) {
  auto* engine = static_cast<VlcEngine*>(data);
  Event copy{event->type, 0.0f, engine->generation_.load()};
  if (event->type == libvlc_MediaPlayerBuffering) copy.buffering = event->u.media_player_buffering.new_cache;
  if (event->type == libvlc_MediaMetaChanged && event->u.media_meta_changed.meta_type != libvlc_meta_NowPlaying) return;
  QMetaObject::invokeMethod(
      engine, [engine, copy] { engine->handle(copy); }, Qt::QueuedConnection);
}

void VlcEngine::setHeaderLookup(HeaderLookup lookup) { headerLookup_ = std::move(lookup); }

void VlcEngine::openLookingUp(const QString& url) {
  open(url, url.isEmpty() || !headerLookup_ ? StreamHeaders() : headerLookup_(url));
}

void VlcEngine::open(const QString& url, const StreamHeaders& headers) {
  if (!instance_) return;
  url_ = url;
  headers_ = headers;
  cancelRetry();
  stopPlayer();
  releaseMedia();
  status_.title.clear();
  if (url.isEmpty()) {
    active_ = false;
    if (status_.state != PlayerState::Idle) report(PlayerState::Stopped);
    return;
  }
  openLocator();
}

void VlcEngine::openLocator() {
  libvlc_media_t* media = libvlc_media_new_location(instance_, url_.toUtf8().constData());
  if (media) {
    char* mrl = libvlc_media_get_mrl(media);
    chain_.startAt(QString::fromUtf8(mrl));
    libvlc_free(mrl);
  }
  startStream(media);
}

// A radio stream over HTTP is read by the program's own reader, which hands libVLC the
// audio; libVLC opens everything else itself, and anything the reader declines. The
// status shows the opening at once either way.
void VlcEngine::startStream(libvlc_media_t* media) {
  if (!media) {
    fail(FailureCause::Other);
    return;
  }
  char* mrl = libvlc_media_get_mrl(media);
  const QUrl url = QUrl::fromEncoded(QByteArray(mrl));
  libvlc_free(mrl);
  if (!options_.streamReader || !StreamReader::mayRead(url)) {
    startMedia(media);
    return;
  }
  media_ = media;  // libVLC's own media for the locator, should the reader decline it
  ++generation_;
  announce();
  reader_->open(url, headers_);
}

void VlcEngine::readerAccepted() {
  if (!active_) return;
  libvlc_media_t* own = media_;
  media_ = nullptr;
  pipe_ = reader_->pipe();
  libvlc_media_t* media = pipe_->makeMedia(instance_);
  startMedia(media, false);
  if (own) libvlc_media_release(own);
}

void VlcEngine::readerDeclined() {
  if (!active_ || !media_) return;
  libvlc_media_t* own = media_;
  media_ = nullptr;
  startMedia(own, false);
}

void VlcEngine::readerTitle(const QByteArray& raw) {
  rawTitle_ = raw;
  showTitle(raw.isEmpty() ? tagTitle_ : titles::decode(raw, titleEncoding_));
}

// The station's ICY title, when it sends one, wins over the stream's own tags.
void VlcEngine::readerTagTitle(const QString& title) {
  tagTitle_ = title;
  if (rawTitle_.isEmpty()) showTitle(title);
}

void VlcEngine::setTitleEncoding(titles::Encoding encoding) {
  titleEncoding_ = encoding;
  if (pipe_ && !rawTitle_.isEmpty()) showTitle(titles::decode(rawTitle_, titleEncoding_));
}

void VlcEngine::play() {
  if (!instance_ || url_.isEmpty()) return;
  if (active_ && paused_) {
    libvlc_media_player_set_pause(player_, 0);
    paused_ = false;
    progress();
  } else if (!active_) {
    open(url_, headers_);
  }
}

void VlcEngine::pause() {
  if (!instance_) return;
  if (retrying_) {  // pausing a reconnection ends it; play opens the locator afresh
    cancelRetry();
    stopPlayer();
    report(PlayerState::Paused);
    return;
  }
  if (!active_ || paused_) return;
  libvlc_media_player_set_pause(player_, 1);
}

void VlcEngine::stop() {
  if (!instance_) return;
  cancelRetry();
  stopPlayer();
  if (status_.state != PlayerState::Idle) report(PlayerState::Stopped);
}

// Each stream starts on a new player that already has the volume (renewPlayer); it
// is applied again as each stream's audio starts.
void VlcEngine::setVolume(int volume) {
  volume_ = qBound(0, volume, 100);
  applyVolume();
}

// libVLC asks for the picture size only as its video output starts: the video
// track is taken off and put back, which starts a new output on the same stream.
void VlcEngine::refitVideo() {
  if (!player_ || !active_) return;
  const int track = libvlc_video_get_track(player_);
  if (track < 0) return;
  libvlc_video_set_track(player_, -1);
  libvlc_video_set_track(player_, track);
}

void VlcEngine::applyVolume() {
  if (player_) libvlc_audio_set_volume(player_, volume_);
}

// A new stream is under way: the flags reset, the status shows it, the watchdog runs.
void VlcEngine::announce() {
  active_ = true;
  paused_ = false;
  started_ = false;
  sounded_ = false;
  if (retrying_) {
    status_.attempt = reconnect_.attempt();
    status_.nextAttemptAt = QDateTime();
    report(PlayerState::Reconnecting);
  } else {
    report(PlayerState::Opening);
  }
  watchdog_->start();
}

void VlcEngine::startMedia(libvlc_media_t* media, bool announcing) {
  if (!media) {
    fail(FailureCause::Other);
    return;
  }
  media_ = media;
  // Each media gets the stream's headers, one option per value: the locator, its
  // reconnections and the entries followed from it.
  if (!pipe_)
    for (const QByteArray& option : headers_.mediaOptions()) libvlc_media_add_option(media_, option.constData());
  libvlc_event_attach(libvlc_media_event_manager(media_), libvlc_MediaMetaChanged, &VlcEngine::onLibvlcEvent, this);
  metaWatched_ = true;
  if (announcing) ++generation_;
  failureLog_.reset();
  surface_->setSourceFormat(QSize(), 1, 1);
  videoSizeTries_ = 0;
  renewPlayer();
  libvlc_media_player_set_media(player_, media_);
  if (announcing) announce();
  libvlc_media_player_play(player_);
}

// Runs after the player has stopped: nothing reads the pipe any more.
void VlcEngine::releaseMedia() {
  pipe_.reset();
  rawTitle_.clear();
  tagTitle_.clear();
  if (!media_) return;
  // libVLC aborts on detaching a handler it never had: a media the reader took over
  // before it played has none.
  if (metaWatched_)
    libvlc_event_detach(libvlc_media_event_manager(media_), libvlc_MediaMetaChanged, &VlcEngine::onLibvlcEvent, this);
  metaWatched_ = false;
  libvlc_media_release(media_);
  media_ = nullptr;
}

// libVLC's stop may block for a while; it runs here, never on the GUI thread. The
// reader goes first: libVLC's stop waits for a read from its pipe to return.
void VlcEngine::stopPlayer() {
  watchdog_->stop();
  reader_->close();
  active_ = false;
  paused_ = false;
  if (player_) libvlc_media_player_stop(player_);
  ++generation_;  // whatever the stopped stream still reports is stale now
}

void VlcEngine::handle(const Event& event) {
  if (event.generation != generation_.load() || !active_) return;
  switch (event.type) {
    case libvlc_MediaPlayerBuffering:
      if (!started_ || paused_) break;  // libVLC reports 0 % before the input has even opened
      progress();
      if (event.buffering < 100.0f) {
        report(PlayerState::Buffering, int(event.buffering));
      } else {
        applyVolume();
        reportPlaying();
      }
      break;
    case libvlc_MediaPlayerPlaying:
      started_ = true;
      applyVolume();
      if (paused_ || status_.state == PlayerState::Paused) {
        paused_ = false;
        progress();
        reportPlaying();
      }
      break;
    case libvlc_MediaPlayerTimeChanged:
      progress();
      if (videoSizeTries_ > 0 && (readVideoFormat() || --videoSizeTries_ == 0)) videoSizeTries_ = 0;
      if (status_.state == PlayerState::Opening || status_.state == PlayerState::Reconnecting) reportPlaying();
      break;
    case libvlc_MediaPlayerPaused:
      paused_ = true;
      watchdog_->stop();
      report(PlayerState::Paused);
      break;
    case libvlc_MediaPlayerEndReached: followPlaylistOrEnd(); break;
    case libvlc_MediaPlayerEncounteredError: {
      // Bytes from the reader that libVLC could not play were not media.
      const FailureCause reason = failureLog_.reason();
      fail(pipe_ && reason == FailureCause::Other && !sounded_ && pipe_->delivered() > 0 ? FailureCause::NotMedia
                                                                                         : reason);
      break;
    }
    case libvlc_MediaPlayerESAdded:
      applyVolume();
      readVideoFormat();
      break;
    case libvlc_MediaPlayerVout: videoSizeTries_ = readVideoFormat() ? 0 : kVideoSizeTries; break;
    case libvlc_MediaMetaChanged: readTitle(); break;
    default: break;
  }
}

namespace {

QString mrlOf(libvlc_media_t* media) {
  char* mrl = libvlc_media_get_mrl(media);
  const QString text = QString::fromUtf8(mrl);
  libvlc_free(mrl);
  return text;
}

}  // namespace

// A playlist ends as soon as it is read, leaving its entries as sub-items: play the
// first of them the playlist may name (a playlist from the network names network
// streams only; the others are skipped unopened). A stream that played and ends
// without any has been cut off by its server; one that never played was not media.
void VlcEngine::followPlaylistOrEnd() {
  libvlc_media_t* next = nullptr;
  QString nextMrl;
  bool skipped = false;
  if (libvlc_media_list_t* items = libvlc_media_subitems(media_)) {
    const QString playlist = mrlOf(media_);
    libvlc_media_list_lock(items);
    const int count = libvlc_media_list_count(items);
    for (int i = 0; i < count && !next; ++i) {
      libvlc_media_t* item = libvlc_media_list_item_at_index(items, i);  // retained
      const QString mrl = mrlOf(item);
      if (PlaylistChain::mayName(playlist, mrl)) {
        next = item;
        nextMrl = mrl;
      } else {
        skipped = true;
        libvlc_media_release(item);
      }
    }
    libvlc_media_list_unlock(items);
    libvlc_media_list_release(items);
  }
  if (!next) {
    fail(skipped ? FailureCause::LocalEntries : sounded_ ? FailureCause::Ended : FailureCause::NotMedia);
    return;
  }
  const PlaylistChain::Step step = chain_.follow(nextMrl);
  if (step != PlaylistChain::Step::Follow) {
    libvlc_media_release(next);
    fail(step == PlaylistChain::Step::Loop ? FailureCause::PlaylistLoop : FailureCause::PlaylistTooDeep);
    return;
  }
  stopPlayer();
  releaseMedia();
  startStream(next);
}

void VlcEngine::reportPlaying() {
  sounded_ = true;
  retrying_ = false;
  reconnect_.playing(clock_.elapsed());
  report(PlayerState::Playing);
}

// The stream stopped without a command: one that has played since the user chose it
// is opened again after the pause Reconnect gives, and shows as reconnecting from now
// on; anything else shows its cause. A stream the user paused is not reopened behind
// the user's back.
void VlcEngine::fail(FailureCause cause) {
  const bool userPaused = paused_;
  stopPlayer();
  const int pause = userPaused ? -1 : reconnect_.dropped(clock_.elapsed());
  if (pause < 0) {
    retrying_ = false;
    status_.cause = cause;
    report(PlayerState::Failed);
    return;
  }
  retrying_ = true;
  retryGeneration_ = generation_.load();
  retryTimer_->start(pause);  // a first attempt at once still waits for this command to end
  status_.title.clear();
  status_.attempt = reconnect_.attempt();
  status_.nextAttemptAt = QDateTime::currentDateTimeUtc().addMSecs(pause);
  report(PlayerState::Reconnecting);
}

// Any command since the drop moved the generation on and cancelled the retry.
void VlcEngine::retry() {
  if (!retrying_ || retryGeneration_ != generation_.load()) return;
  releaseMedia();
  status_.title.clear();
  openLocator();
}

void VlcEngine::cancelRetry() {
  retryTimer_->stop();
  retrying_ = false;
  reconnect_.reset();
}

bool VlcEngine::readVideoFormat() {
  if (!media_) return false;
  bool known = false;
  libvlc_media_track_t** tracks = nullptr;
  const unsigned count = libvlc_media_tracks_get(media_, &tracks);
  for (unsigned i = 0; i < count; ++i) {
    const libvlc_media_track_t* track = tracks[i];
    if (track->i_type == libvlc_track_video && track->video->i_width > 0) {
      const QSize visible(int(track->video->i_width), int(track->video->i_height));
      surface_->setSourceFormat(visible, int(track->video->i_sar_num), int(track->video->i_sar_den));
      Q_EMIT videoFormatChanged(visible, int(track->video->i_sar_num), int(track->video->i_sar_den));
      known = true;
      break;
    }
  }
  if (tracks) libvlc_media_tracks_release(tracks, count);
  return known;
}

// A stream libVLC reads itself reports its title through libVLC, in UTF-8; the reader
// reports the titles of the streams it reads.
void VlcEngine::readTitle() {
  if (pipe_) return;
  char* title = libvlc_media_get_meta(media_, libvlc_meta_NowPlaying);
  showTitle(QString::fromUtf8(title).trimmed());
  libvlc_free(title);
}

void VlcEngine::showTitle(const QString& title) {
  if (!active_ || title == status_.title) return;
  status_.title = title;
  if (status_.state == PlayerState::Playing) Q_EMIT statusChanged(status_);
}

void VlcEngine::report(PlayerState state, int percent) {
  status_.locator = url_;
  status_.state = state;
  status_.bufferPercent = percent;
  Q_EMIT statusChanged(status_);
}

void VlcEngine::progress() {
  if (active_ && !paused_) watchdog_->start();
}

// An input that opened and read on without ever giving sound or picture (random
// bytes, say) was not media; anything else has stopped answering.
void VlcEngine::watchdogExpired() {
  if (!active_) return;
  // Through the reader, libVLC starts at once on a connection that is already open:
  // the bytes it was given tell a stream that answers from one that does not.
  const bool read = pipe_ ? pipe_->delivered() >= kNotMediaBytes : started_ || failureLog_.dataSeen();
  const bool readButSilent = read && !sounded_;
  fail(readButSilent ? FailureCause::NotMedia : FailureCause::NoAnswer);
}
