// Placeholder until the libVLC engine lands: it keeps the locator and the volume.
#include "player/VlcPlayer.h"

VlcPlayer::VlcPlayer(QWidget* parent) : MediaPlayer(parent) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
}
VlcPlayer::~VlcPlayer() = default;
void VlcPlayer::setURL(const QString& url) { url_ = url; }
void VlcPlayer::setFullScreen(bool) {}
void VlcPlayer::play() {}
void VlcPlayer::pause() {}
void VlcPlayer::stop() {}
void VlcPlayer::setVolume(int volume) { volume_ = volume; }
