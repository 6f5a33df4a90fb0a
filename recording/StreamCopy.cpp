#include "recording/StreamCopy.h"

#include <vlc/vlc.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <iterator>

#include "platform/Log.h"
#include "platform/NetworkPolicy.h"
#include "player/PlaylistChain.h"
#include "recording/FileNames.h"

namespace recording {

namespace {

constexpr int kMaxPlaylistDepth = 10;  // as the player's default
constexpr qint64 kTsPacket = 188;
// libVLC goes on after a write that failed for want of space, dropping what did not
// fit: a disk this close to full stops the recording whatever the limits say.
constexpr qint64 kLeastFree = 64 * 1024;

constexpr libvlc_event_type_t kEvents[] = {libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError};

// Why a recording ended before it was asked to. Ended: the stream came to its end (a
// programme with an end, or a server that ended it); the file is whole up to there.
enum class Fault { None, Ended, Source, NoSpace, Unwritable, NoEngine };

QString faultText(Fault fault, const QString& folder, bool kept) {
  switch (fault) {
    case Fault::None: return QString();
    case Fault::NoSpace: return noSpaceText(folder, kept);
    case Fault::Unwritable: return unwritableText(folder, kept);
    case Fault::NoEngine: return QStringLiteral("Запис не почато: libVLC не вдалося запустити для запису.");
    case Fault::Ended:
      if (kept)
        return QStringLiteral(
            "Запис закінчено: потік, відкритий для запису вдруге, скінчився. Що записано, збережено.");
      [[fallthrough]];
    case Fault::Source:
      return kept ? QStringLiteral(
                        "Запис зупинено: потік, відкритий для запису вдруге, обірвався. Що записано, "
                        "збережено. Відтворення триває.")
                  : QStringLiteral("Запис зупинено: сервер не дав потік удруге, для запису. Відтворення триває.");
  }
  return QString();
}

// A value inside libVLC's option chain, quoted: a path may hold ",", "}" or quotes.
QByteArray chainQuoted(const QString& text) {
  QByteArray quoted = text.toUtf8();
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + quoted + '"';
}

QString mrlOf(libvlc_media_t* media) {
  char* mrl = libvlc_media_get_mrl(media);
  const QString text = QString::fromUtf8(mrl);
  libvlc_free(mrl);
  return text;
}

}  // namespace

// The copy's libVLC player and its file; lives on the copy's thread.
class CopyWorker : public QObject {
 public:
  CopyWorker(SpaceLimits limits, StreamCopy* owner) : limits_(limits), owner_(owner) {}
  ~CopyWorker() override { shutdown(); }

  void setHeaderLookup(StreamCopy::HeaderLookup lookup) { lookup_ = std::move(lookup); }
  void begin(unsigned session, const QString& folder, const QString& station, const QString& locator,
             StreamHeaders headers);
  void end(Fault fault);
  void shutdown();

 private:
  struct Event {
    int type;
    unsigned generation;
  };
  static void onEvent(const libvlc_event_t* event, void* data);
  void handle(const Event& event);
  bool reserveFile(const QString& stem);
  bool ensureInstance();
  void play(libvlc_media_t* media);
  void closePlayer();
  void followPlaylistOrEnd();
  void check();
  template <typename F>
  void tell(F&& call) {
    QMetaObject::invokeMethod(owner_, std::forward<F>(call), Qt::QueuedConnection);
  }

  SpaceLimits limits_;
  StreamCopy* owner_;
  StreamCopy::HeaderLookup lookup_;
  libvlc_instance_t* instance_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;
  libvlc_media_t* media_ = nullptr;
  std::atomic<unsigned> generation_{0};
  QTimer* timer_ = nullptr;
  PlaylistChain chain_{kMaxPlaylistDepth};

  unsigned session_ = 0;
  StreamHeaders headers_;
  QString folder_;
  QString stem_;
  QString finalPath_;
  QString partPath_;  // empty while nothing is recorded
  qint64 lastSize_ = 0;
  QElapsedTimer sinceGrowth_;
};

void CopyWorker::begin(unsigned session, const QString& folder, const QString& station, const QString& locator,
                       StreamHeaders headers) {
  end(Fault::None);
  session_ = session;
  folder_ = folder;
  const auto refuse = [this](Fault fault) {
    tell([owner = owner_, session = session_, text = faultText(fault, folder_, false)] {
      owner->workerFailed(session, text);
    });
  };
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) return refuse(Fault::Unwritable);
  if (!hasFreeSpace(folder, limits_.toStart)) return refuse(Fault::NoSpace);
  if (!ensureInstance()) return refuse(Fault::NoEngine);
  stem_ = stemFor(station, QString(), Mark::Whole,
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
  if (!reserveFile(stem_)) return refuse(Fault::Unwritable);

  if (headers.isEmpty() && lookup_) headers = lookup_(locator);
  headers_ = headers;
  libvlc_media_t* media = libvlc_media_new_location(instance_, locator.toUtf8().constData());
  if (!media) {
    QFile::remove(partPath_);
    partPath_.clear();
    return refuse(Fault::Source);
  }
  chain_ = PlaylistChain(kMaxPlaylistDepth);
  chain_.startAt(mrlOf(media));
  lastSize_ = 0;
  sinceGrowth_.start();
  if (!timer_) {
    timer_ = new QTimer(this);
    timer_->setInterval(StreamCopy::kCheckMs);
    connect(timer_, &QTimer::timeout, this, &CopyWorker::check);
  }
  timer_->start();
  play(media);
  if (partPath_.isEmpty()) return;  // libVLC refused it at once
  qCInfo(recordingLog, "recording a second opening of %s into %s", qUtf8Printable(locator), qUtf8Printable(finalPath_));
  tell([owner = owner_, path = finalPath_] { Q_EMIT owner->begun(path); });
}

// The temporary file is made here, new, so that nothing is ever written over; libVLC
// then appends to it.
bool CopyWorker::reserveFile(const QString& stem) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    finalPath_ = uniquePath(folder_, stem, QStringLiteral(".ts"));
    QFile file(finalPath_ + partSuffix());
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      partPath_ = file.fileName();
      return true;
    }
    if (!file.exists()) return false;
  }
  return false;
}

bool CopyWorker::ensureInstance() {
  if (instance_) return true;
  // No sound or picture: the stream goes to the file only.
  const char* arguments[] = {"--ignore-config", "--quiet",      "--no-stats",   "--no-video-title-show",
                             "--no-xlib",       "--aout=dummy", "--vout=dummy", "--network-caching=1000"};
  instance_ = libvlc_new(int(std::size(arguments)), arguments);
  if (!instance_) return false;
  libvlc_set_user_agent(instance_, useragent::applicationName().constData(), network::userAgent().constData());
  return true;
}

// A new player for each media, so that a stopped one's events never mix in.
void CopyWorker::play(libvlc_media_t* media) {
  media_ = media;
  for (const QByteArray& option : headers_.mediaOptions()) libvlc_media_add_option(media_, option.constData());
  const QByteArray sout = "sout=#std{access=file,mux=ts,dst=" + chainQuoted(partPath_) + '}';
  libvlc_media_add_option(media_, sout.constData());
  // The file was made empty beforehand; a playlist's entry goes on in the same file.
  libvlc_media_add_option(media_, "sout-file-append");
  player_ = libvlc_media_player_new_from_media(media_);
  if (!player_) return end(Fault::NoEngine);
  ++generation_;
  libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
  for (libvlc_event_type_t type : kEvents) libvlc_event_attach(events, type, &CopyWorker::onEvent, this);
  if (libvlc_media_player_play(player_) != 0) end(Fault::Source);
}

// Runs on a libVLC thread: post what happened; no libVLC calls here.
void CopyWorker::onEvent(const libvlc_event_t* event, void* data) {
  auto* worker = static_cast<CopyWorker*>(data);
  const Event copy{event->type, worker->generation_.load()};
  QMetaObject::invokeMethod(
      worker, [worker, copy] { worker->handle(copy); }, Qt::QueuedConnection);
}

void CopyWorker::handle(const Event& event) {
  if (event.generation != generation_.load() || partPath_.isEmpty()) return;
  if (event.type == libvlc_MediaPlayerEndReached) return followPlaylistOrEnd();
  if (event.type == libvlc_MediaPlayerEncounteredError) end(Fault::Source);
}

// A playlist ends once read, leaving its entries: the first one it may name is
// recorded, as the player plays it. A stream that ends otherwise was cut off.
void CopyWorker::followPlaylistOrEnd() {
  libvlc_media_t* next = nullptr;
  if (libvlc_media_list_t* items = libvlc_media_subitems(media_)) {
    const QString playlist = mrlOf(media_);
    libvlc_media_list_lock(items);
    const int count = libvlc_media_list_count(items);
    for (int i = 0; i < count && !next; ++i) {
      libvlc_media_t* item = libvlc_media_list_item_at_index(items, i);  // retained
      const QString mrl = mrlOf(item);
      if (PlaylistChain::mayName(playlist, mrl) && chain_.follow(mrl) == PlaylistChain::Step::Follow)
        next = item;
      else
        libvlc_media_release(item);
    }
    libvlc_media_list_unlock(items);
    libvlc_media_list_release(items);
  }
  if (!next) return end(Fault::Ended);
  closePlayer();
  // The entry's media carries no option of its parent's: play() gives it the headers and the file.
  play(next);
}

void CopyWorker::check() {
  if (partPath_.isEmpty()) return;
  const qint64 size = QFileInfo(partPath_).size();
  if (size > lastSize_) {
    lastSize_ = size;
    sinceGrowth_.restart();
  }
  if (!hasFreeSpace(folder_, qMax(limits_.toGoOn, kLeastFree))) return end(Fault::NoSpace);
  if (sinceGrowth_.elapsed() >= StreamCopy::kStallMs) end(Fault::Source);
}

// libVLC's stop waits for the input thread, which closes the file.
void CopyWorker::closePlayer() {
  ++generation_;
  if (player_) {
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
    for (libvlc_event_type_t type : kEvents) libvlc_event_detach(events, type, &CopyWorker::onEvent, this);
    libvlc_media_player_stop(player_);
    libvlc_media_player_release(player_);
    player_ = nullptr;
  }
  if (media_) {
    libvlc_media_release(media_);
    media_ = nullptr;
  }
}

void CopyWorker::end(Fault fault) {
  if (partPath_.isEmpty()) return;
  if (timer_) timer_->stop();
  closePlayer();
  const QString part = partPath_;
  partPath_.clear();
  // libVLC writes whole TS packets; a write that a full disk cut short leaves a part of
  // one at the end, which players would read as a damaged packet.
  const qint64 size = QFileInfo(part).size();
  if (size % kTsPacket != 0) QFile::resize(part, size - size % kTsPacket);
  const bool kept = size >= kTsPacket;
  if (!kept) {
    QFile::remove(part);  // nothing came: no file to keep
  } else {
    const bool cutShort = fault != Fault::None && fault != Fault::Ended;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QString target = cutShort ? uniquePath(folder_, stem_ + markSuffix(Mark::CutShort), QStringLiteral(".ts"))
                                      : (attempt == 0 && !QFileInfo::exists(finalPath_)
                                             ? finalPath_
                                             : uniquePath(folder_, stem_, QStringLiteral(".ts")));
      if (QFile::rename(part, target)) {
        tell([owner = owner_, target] { Q_EMIT owner->finished(target); });
        break;
      }
      if (!QFileInfo::exists(part)) break;
    }
    if (QFileInfo::exists(part))
      qCWarning(recordingLog, "recording %s kept under its temporary name", qUtf8Printable(part));
  }
  if (fault == Fault::None) return;
  const QString text = faultText(fault, folder_, kept);
  qCWarning(recordingLog, "%s", qUtf8Printable(text));
  tell([owner = owner_, session = session_, text] { owner->workerFailed(session, text); });
}

void CopyWorker::shutdown() {
  end(Fault::None);
  if (instance_) {
    libvlc_release(instance_);
    instance_ = nullptr;
  }
}

StreamCopy::StreamCopy(SpaceLimits limits, QObject* parent) : QObject(parent), worker_(new CopyWorker(limits, this)) {
  thread_.setObjectName(QStringLiteral("recording copy"));
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

StreamCopy::~StreamCopy() {
  // Every command posted so far runs, then the file is closed and named, before the thread ends.
  QMetaObject::invokeMethod(
      worker_, [worker = worker_] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

void StreamCopy::setHeaderLookup(HeaderLookup lookup) {
  QMetaObject::invokeMethod(
      worker_, [worker = worker_, lookup = std::move(lookup)] { worker->setHeaderLookup(lookup); },
      Qt::QueuedConnection);
}

void StreamCopy::start(const QString& folder, const QString& station, const QString& locator,
                       const StreamHeaders& headers) {
  running_ = true;
  const unsigned session = ++session_;
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, session, folder, station, locator, headers] {
        worker->begin(session, folder, station, locator, headers);
      },
      Qt::QueuedConnection);
}

void StreamCopy::stop() {
  if (!running_) return;
  running_ = false;
  ++session_;
  QMetaObject::invokeMethod(
      worker_, [worker = worker_] { worker->end(Fault::None); }, Qt::QueuedConnection);
}

void StreamCopy::workerFailed(unsigned session, const QString& message) {
  if (session != session_ || !running_) return;
  running_ = false;
  Q_EMIT failed(message);
}

}  // namespace recording
