// The schedule's touches of the main window, all here: Form1's player, playing a station
// as the stations window does, its Stop command, and the group added to the "Записи" page.
#include "app/ScheduleWiring.h"

#include <QAction>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGridLayout>
#include <QTabWidget>

#include "app/RecordingWiring.h"
#include "app/TimersWiring.h"
#include "mpris/DesktopId.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "player/MediaPlayer.h"
#include "recording/ScheduleFile.h"
#include "windows/Unit1.h"
#include "windows/stations/FavouritesPage.h"
#include "windows/stations/RecordingsPage.h"
#include "windows/stations/ScheduleBox.h"
#include "windows/stations/StationsWindow.h"

using recording::RecordingSchedule;
using recording::ScheduleFile;
using recording::ScheduleKept;

ScheduleWiring::ScheduleWiring(RecordingWiring& recording, TimersWiring& timers, const Options& options)
    : timers_(timers),
      record_(recording.recordAction()),
      bus_(options.sessionBus),
      file_(new ScheduleFile(options.dataFolder, this)) {
  recording::ScheduleHost host;
  host.player = Form1->WMP;
  host.recorder = recording.recorder();
  host.folder = [&recording] { return recording.folderPath(); };
  host.play = [](const StationChoice& station) { runHandler([&] { Form1->playStation(station); }); };
  host.stop = [] { runHandler([] { Form1->N15Click(); }); };
  schedule_ = std::make_unique<RecordingSchedule>(timers.clock(), host);
  connect(schedule_.get(), &RecordingSchedule::changed, this, [this] {
    edited_ = true;
    save();
  });
  connect(schedule_.get(), &RecordingSchedule::told, this, &ScheduleWiring::tell);
  connect(file_, &ScheduleFile::loaded, this, [this](const ScheduleKept& kept) {
    loaded_ = true;
    if (edited_)
      save();  // the user planned before the file was read: theirs stands
    else
      schedule_->restore(kept);
  });
  file_->load();

  connect(Form1, &TForm1::stationsWindowMade, this, &ScheduleWiring::addBox);
  if (Form1->stationsWindow()) addBox(Form1->stationsWindow());
}

ScheduleWiring::~ScheduleWiring() {
  delete box_.data();
  // The schedule goes without a word: what it keeps is in the file for the next start.
  disconnect(schedule_.get(), nullptr, this, nullptr);
  schedule_.reset();
  file_->waitForWrites();
}

void ScheduleWiring::save() {
  // Until the file was read, nothing is written over it.
  if (loaded_) file_->save(schedule_->kept());
}

void ScheduleWiring::tell(const QString& message) {
  qCInfo(recordingLog, "schedule says: %s", qPrintable(message));
  if (record_) record_->setStatusTip(message);
  if (!bus_.isConnected()) return;
  // A passing bubble, as the desktop shows it; nothing waits for the service's answer.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("transient"), true);
  hints.insert(QStringLiteral("desktop-entry"), desktopId());
  call << QStringLiteral("Kvelora") << uint(0) << QStringLiteral("kvelora") << QStringLiteral("Запис за розкладом")
       << message << QStringList() << hints << qint32(-1);
  bus_.asyncCall(call);
}

// At the foot of the "Записи" page, across both its columns.
void ScheduleWiring::addBox(StationsWindow* window) {
  RecordingsPage* page = window->tabs->findChild<RecordingsPage*>();
  auto* grid = page ? qobject_cast<QGridLayout*>(page->layout()) : nullptr;
  if (!grid) return;
  box_ = new ScheduleBox(*schedule_, timers_.clock(), page);
  grid->addWidget(box_, grid->rowCount(), 0, 1, grid->columnCount());
  // The station list follows what plays and the favourites as they are when the page is opened.
  connect(window->tabs, &QTabWidget::currentChanged, box_, [this, window, page] {
    if (window->tabs->currentWidget() == page) fillStations();
  });
  fillStations();
}

void ScheduleWiring::fillStations() {
  StationsWindow* window = Form1->stationsWindow();
  if (!box_ || !window) return;
  const NowPlaying* now = Form1->WMP->nowPlaying();
  const PlayerState state = now->state().state;
  const bool plays = state != PlayerState::Idle && state != PlayerState::Stopped && state != PlayerState::Failed;
  box_->setStations(plays ? now->station() : StationChoice{}, window->favouritesPage->favourites().list());
}

std::unique_ptr<ScheduleWiring> startSchedule(RecordingWiring& recording, TimersWiring& timers) {
  ScheduleWiring::Options options;
  options.dataFolder = services().dataFolder;
  options.sessionBus = QDBusConnection::sessionBus();
  return std::make_unique<ScheduleWiring>(recording, timers, options);
}
