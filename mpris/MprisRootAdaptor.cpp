// The root MPRIS2 interface: fixed facts about the player, Raise and Quit handed to the service.
#include "mpris/MprisRootAdaptor.h"

#include "mpris/DesktopId.h"
#include "mpris/MprisService.h"

MprisRootAdaptor::MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisRootAdaptor::desktopEntry() const { return desktopId(); }

void MprisRootAdaptor::Raise() { service_->raise(); }
void MprisRootAdaptor::Quit() { service_->quit(); }
