#include "player/VlcPlayer.h"

#include <QMouseEvent>
#include <QPainter>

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
  auto* engine = new VlcEngine(options, surface_.get());
  if (!engine->initialise()) {
    delete engine;
    return;
  }
  engine_ = engine;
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
  post([engine = engine_, volume = volume_] { engine->setVolume(volume); });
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
  if (!engine_) throw KveloraError(playerUnavailableText());
}

void VlcPlayer::setURL(const QString& url) {
  url_ = url;
  requireEngine();
  if (url.isEmpty()) {
    picture_.clear();
    update();
  }
  post([engine = engine_, url] { engine->open(url); });
}

QString VlcPlayer::status() const {
  requireEngine();
  return status_;
}

void VlcPlayer::setFullScreen(bool on) {
  requireEngine();
  if (!on) {
    if (fullScreen_) fullScreen_->hide();
    return;
  }
  if (!fullScreen_) fullScreen_ = std::make_unique<FullScreenVideo>(picture_);
  fullScreen_->showFullScreen();
  fullScreen_->raise();
  fullScreen_->activateWindow();
}

QWidget* VlcPlayer::fullScreenWindow() const { return fullScreen_.get(); }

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
  requireEngine();
  post([engine = engine_, volume = volume_] { engine->setVolume(volume); });
}

void VlcPlayer::showStatus(const PlayerStatus& status) {
  if (status.state == PlayerState::Stopped || status.state == PlayerState::Connecting ||
      status.state == PlayerState::Reconnecting) {
    picture_.clear();
    update();
  }
  const QString text = status.text();
  if (text == status_) return;
  status_ = text;
  Q_EMIT StatusChange();
}

void VlcPlayer::showFrame(const QImage& frame) {
  picture_.setFrame(frame);
  update();
  if (fullScreen_ && fullScreen_->isVisible()) fullScreen_->update();
}

void VlcPlayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  picture_.paint(painter, rect());
}

void VlcPlayer::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  Q_EMIT DoubleClick(buttonCode(event->button()), shiftCode(event->modifiers()), at.x(), at.y());
}
