// The MPRIS2 player interface: every property and command handed to the service.
#include "mpris/MprisPlayerAdaptor.h"

#include <QDBusMessage>

#include "mpris/MprisService.h"

// The service is the adaptor's Qt parent, so it outlives the adaptor; every property and slot here
// forwards to it.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const { return service_->playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_->metadata(); }
double MprisPlayerAdaptor::volume() const { return service_->volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { service_->setVolume(volume); }
// CanPlay and CanPause both read this: with no locator there is nothing to play or pause.
bool MprisPlayerAdaptor::canPlay() const { return service_->hasLocator(); }

void MprisPlayerAdaptor::Play() { service_->play(); }
void MprisPlayerAdaptor::Pause() { service_->pause(); }
void MprisPlayerAdaptor::PlayPause() { service_->playPause(); }
void MprisPlayerAdaptor::Stop() { service_->stop(); }

// The URI is never looked at; the service answers the D-Bus caller with a NotSupported error.
void MprisPlayerAdaptor::OpenUri(const QString&) { service_->refuseOpenUri(); }
