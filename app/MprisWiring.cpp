// The MPRIS service's touches of the main window, all in one place: which of Form1's
// commands each MPRIS call runs. What it shows it reads from the player's record of
// what plays, which it follows by itself. Runs on the GUI thread.
#include "app/MprisWiring.h"

#include <QAction>
#include <QComboBox>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "mpris/MprisService.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "player/MediaPlayer.h"
#include "windows/Unit1.h"

namespace {

MprisHost mainWindowHost() {
  MprisHost host;
  host.player = Form1->WMP;
  host.play = [] { Form1->N14Click(); };
  host.pause = [] { Form1->sBitBtn2Click(); };
  host.stop = [] { Form1->N15Click(); };
  host.setVolume = [](int volume) { Form1->WMP->settings().setVolume(volume); };
  host.raise = [] { Form1->N9Click(); };
  host.quit = [] { Form1->N8Click(); };
  return host;
}

}  // namespace

std::unique_ptr<MprisService> startMprisOn(const QDBusConnection& bus) {
  auto service = std::make_unique<MprisService>(mainWindowHost());
  service->registerOn(bus);
  return service;
}

std::unique_ptr<MprisService> startMpris() {
  QElapsedTimer timer;
  timer.start();
  const QDBusConnection bus = QDBusConnection::sessionBus();
  auto service = startMprisOn(bus);
  const double startMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (!bus.isConnected()) {
    qCInfo(lifecycle, "MPRIS not registered: no session bus (%.3f ms)", startMs);
    return service;
  }
  qCInfo(lifecycle, "MPRIS started in %.3f ms", startMs);
  QObject::connect(service.get(), &MprisService::busNameAnswered, service.get(), [timer](bool owned) {
    qCInfo(lifecycle, "MPRIS %s, %.3f ms after it started", owned ? "registered" : "not registered: the name is taken",
           static_cast<double>(timer.nsecsElapsed()) / 1e6);
  });
  return service;
}
