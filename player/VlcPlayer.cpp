#include "player/VlcPlayer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/Error.h"
#include "player/FullScreenVideo.h"
#include "player/VideoSurface.h"
#include "player/VlcEngine.h"

namespace {

// The button and shift-state codes of the program's double-click event.
short buttonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

short shiftCode(Qt::KeyboardModifiers modifiers) {
  return short((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
               (modifiers & Qt::AltModifier ? 4 : 0));
}

}  // namespace

VlcPlayer::VlcPlayer(QWidget* parent, const PlayerOptions& options)
    : MediaPlayer(parent), surface_(std::make_unique<VideoSurface>()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setContextMenuPolicy(Qt::NoContextMenu);
  engine_ = new VlcEngine(options, surface_.get());
  surface_->setReceiver(this, [this](const QImage& frame) { showFrame(frame); });
  connect(engine_, &VlcEngine::statusChanged, this, &VlcPlayer::showStatus);
  connect(engine_, &VlcEngine::videoFormatChanged, this, [this](QSize visible, int sarNum, int sarDen) {
    picture_.setFormat(visible, sarNum, sarDen);
    update();
  });
  engine_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, engine_, &QObject::deleteLater);
  thread_.setObjectName(QStringLiteral("kvelora-player"));
  thread_.start();
  // libVLC's start (its plugin scan) runs on the engine's thread, so the windows are
  // built and painted meanwhile; commands given before it ends wait in the queue.
  post([this, engine = engine_] {
    const bool started = engine->initialise();
    QMetaObject::invokeMethod(
        this, [this, started] { engineStarted(started); }, Qt::QueuedConnection);
  });
  post([engine = engine_, volume = volume_] { engine->setVolume(volume); });
}

// A libVLC that could not start is told once through the status event: reading the
// status then fails with the player's error, as every later command does.
void VlcPlayer::engineStarted(bool started) {
  start_ = started ? Start::Ready : Start::Failed;
  if (!started) Q_EMIT StatusChange();
}

// Runs at shutdown only: waits for the engine to stop the stream and release libVLC.
// The engine is deleted by the deferred delete that its thread delivers as it
// finishes, however busy it was when asked to quit (a plain posted delete would be
// dropped with the rest of the queue), so no libVLC thread outlives the video surface.
VlcPlayer::~VlcPlayer() {
  surface_->detach();
  if (engine_) {
    thread_.quit();
    thread_.wait();
  }
}

template <typename Command>
void VlcPlayer::post(Command command) {
  QMetaObject::invokeMethod(engine_, std::move(command), Qt::QueuedConnection);
}

void VlcPlayer::requireEngine() const {
  if (start_ == Start::Failed) throw KveloraError(PlayerStatus::failed(FailureCause::Unavailable).text());
}

void VlcPlayer::setURL(const QString& url) {
  url_ = url;
  announceLocator(url);
  requireEngine();
  if (url.isEmpty()) {
    picture_.clear();
    update();
    if (fullScreen_) fullScreen_->update();
  }
  post([engine = engine_, url] { engine->openLookingUp(url); });
}

void VlcPlayer::setStream(const QString& url, const StreamHeaders& headers) {
  if (url.isEmpty()) return setURL(url);
  url_ = url;
  announceLocator(url);
  requireEngine();
  post([engine = engine_, url, headers] { engine->open(url, headers); });
}

void VlcPlayer::setHeaderLookup(std::function<StreamHeaders(const QString& locator)> lookup) {
  post([engine = engine_, lookup = std::move(lookup)] { engine->setHeaderLookup(lookup); });
}

PlayerStatus VlcPlayer::state() const {
  requireEngine();
  return status_;
}

void VlcPlayer::setFullScreen(bool on) {
  requireEngine();
  if (!on) {
    if (fullScreen_) fullScreen_->hide();
    return;
  }
  if (!fullScreen_) {
    fullScreen_ = std::make_unique<FullScreenVideo>(picture_);
    fullScreen_->installEventFilter(this);
  }
  fullScreen_->showFullScreen();
  fullScreen_->raise();
  fullScreen_->activateWindow();
}

// The picture is asked of libVLC at the size of where it shows: the screen while
// full screen shows, else this widget. A change takes effect as libVLC's video
// output starts again, which the engine asks for.
void VlcPlayer::fitVideo() {
  const bool full = fullScreen_ && fullScreen_->isVisible();
  const QSize target = full ? fullScreen_->screen()->size() : size();
  surface_->setShown(full || (isVisible() && !window()->isMinimized()));
  if (target == surface_->targetSize()) return;
  surface_->setTargetSize(target);
  if (start_ != Start::Failed) post([engine = engine_] { engine->refitVideo(); });
}

void VlcPlayer::showEvent(QShowEvent* event) {
  MediaPlayer::showEvent(event);
  if (watchedWindow_ != window()) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    if (watchedWindow_ != this) watchedWindow_->installEventFilter(this);
  }
  fitVideo();
}

void VlcPlayer::hideEvent(QHideEvent* event) {
  MediaPlayer::hideEvent(event);
  fitVideo();
}

void VlcPlayer::resizeEvent(QResizeEvent* event) {
  MediaPlayer::resizeEvent(event);
  fitVideo();
}

// The window minimised or back, the full-screen window shown or closed.
bool VlcPlayer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::WindowStateChange || type == QEvent::Show || type == QEvent::Hide)
    QTimer::singleShot(0, this, &VlcPlayer::fitVideo);
  return MediaPlayer::eventFilter(watched, event);
}

QWidget* VlcPlayer::fullScreenWindow() const { return fullScreen_.get(); }

QSize VlcPlayer::videoTargetSize() const { return surface_->targetSize(); }

void VlcPlayer::play() {
  requireEngine();
  post([engine = engine_] { engine->play(); });
}

void VlcPlayer::pause() {
  requireEngine();
  post([engine = engine_] { engine->pause(); });
}

void VlcPlayer::stop() {
  requireEngine();
  post([engine = engine_] { engine->stop(); });
}

void VlcPlayer::setVolume(int volume) {
  volume_ = qBound(0, volume, 100);
  announceVolume(volume_);
  requireEngine();
  post([engine = engine_, volume = volume_] { engine->setVolume(volume); });
}

void VlcPlayer::setTitleEncoding(titles::Encoding encoding) {
  if (start_ == Start::Failed) return;  // no titles to read
  post([engine = engine_, encoding] { engine->setTitleEncoding(encoding); });
}

StreamReader* VlcPlayer::streamReader() const { return engine_ ? engine_->streamReader() : nullptr; }

void VlcPlayer::showStatus(const PlayerStatus& status) {
  // A locator that failed at once may report after the next one was set: only the
  // locator set last speaks.
  if (status.locator != url_) return;
  if (status.state == PlayerState::Stopped || status.state == PlayerState::Opening ||
      status.state == PlayerState::Reconnecting) {
    picture_.clear();
    update();
    if (fullScreen_) fullScreen_->update();
  }
  // The status event fires when what the user sees changes: a repeat of the same words is not news.
  const bool sameWords = status.text() == status_.text();
  status_ = status;
  if (!sameWords) Q_EMIT StatusChange();
}

// A frame that goes where the one before went repaints its own rectangle only: the
// black around it is already there, and whatever overlaps the player outside the
// picture (or outside its mask) is not painted again. It is painted and flushed at
// once, in the event that brought it, rather than in one more pass of the event loop;
// frames never queue up here, as the surface hands over one at a time. A frame whose
// place changed repaints the whole area.
void VlcPlayer::showFrame(const QImage& frame) {
  QWidget* shownIn = fullScreen_ && fullScreen_->isVisible() ? static_cast<QWidget*>(fullScreen_.get()) : this;
  const QRect area = shownIn->rect();
  const QRect before = picture_.placed(area);
  picture_.setFrame(frame);
  ++framesShown_;
  const QRect after = picture_.placed(area);
  if (before != after) return shownIn->update();
  const QRect visible = shownIn->mask().isEmpty() ? after : after & shownIn->mask().boundingRect();
  if (!visible.isEmpty()) shownIn->repaint(visible);
}

void VlcPlayer::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  picture_.paint(painter, rect(), event->region());
}

void VlcPlayer::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  Q_EMIT DoubleClick(buttonCode(event->button()), shiftCode(event->modifiers()), at.x(), at.y());
}
