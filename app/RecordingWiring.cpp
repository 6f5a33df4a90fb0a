/*
 * Builds the recorder and its folder, feeds it from the main window's player, and offers recording
 * through one checkable action shared by the shortcut, the main menu, the tray menu and the
 * stations window's recordings page. followPlayer copies the current station and state into the
 * recorder at once, then keeps them current from NowPlaying signals and, for a VlcPlayer with a
 * stream reader, from the reader's bytes and titles. The action's check follows recordingChanged.
 */
#include "app/RecordingWiring.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "app/HeaderLookup.h"
#include "platform/Message.h"
#include "platform/Services.h"
#include "player/MediaPlayer.h"
#include "player/StreamReader.h"
#include "player/VlcPlayer.h"
#include "recording/Recorder.h"
#include "recording/RecordingsFolder.h"
#include "settings/SettingsLocation.h"
#include "windows/Unit1.h"
#include "windows/stations/RecordingsPage.h"
#include "windows/stations/StationsWindow.h"

using recording::Recorder;

// Seeds the recorder from the current record first, since the signals below report only later
// changes.
void followPlayer(Recorder* recorder, MediaPlayer* player) {
  NowPlaying* now = player->nowPlaying();
  recorder->setStation(now->station().name, now->station().titleEncoding);
  recorder->setSource(now->station().locator, now->station().headers);
  // A stream the reader does not read can be recorded once it is opening or playing.
  const auto plays = [](PlayerState state) {
    return state == PlayerState::Buffering || state == PlayerState::Playing || state == PlayerState::Paused;
  };
  recorder->setSourcePlays(plays(now->state().state));
  // A station counts as new when its locator changes; naming it later (the favourites
  // knowing it) changes only the name the next file gets.
  auto locator = std::make_shared<QString>(now->station().locator);
  QObject::connect(now, &NowPlaying::stationChanged, recorder, [recorder, locator](const StationChoice& station) {
    recorder->setStation(station.name, station.titleEncoding);
    recorder->setSource(station.locator, station.headers);
    // Example: the favourites naming the playing locator emit stationChanged with the same
    // locator, so the name updates and recording continues.
    if (station.locator == *locator) return;
    *locator = station.locator;
    recorder->setSourcePlays(false);  // until the new station itself opens or plays
    recorder->streamEnded(QStringLiteral("Запис зупинено: вибрано іншу станцію."));
  });
  QObject::connect(now, &NowPlaying::stateChanged, recorder, [recorder, plays](const PlayerStatus& status) {
    // Paused counts as playing, so pausing neither clears the source flag nor stops the recording;
    // only Stopped, Idle and Failed end it.
    recorder->setSourcePlays(plays(status.state));
    switch (status.state) {
      case PlayerState::Stopped:
      case PlayerState::Idle: recorder->streamEnded(QStringLiteral("Запис зупинено: відтворення зупинено.")); break;
      case PlayerState::Failed:
        recorder->streamEnded(QStringLiteral("Запис зупинено: станція перестала грати."));
        break;
      default: break;
    }
  });
  // Only a VlcPlayer has a stream reader; any other player leaves the recorder with just the
  // station signals above.
  auto* vlc = qobject_cast<VlcPlayer*>(player);
  StreamReader* reader = vlc ? vlc->streamReader() : nullptr;
  if (!reader) return;
  // Queued from the engine's thread: the bytes and the titles keep their order.
  QObject::connect(reader, &StreamReader::accepted, recorder, &Recorder::streamBegan, Qt::QueuedConnection);
  QObject::connect(reader, &StreamReader::audioRead, recorder, &Recorder::audio, Qt::QueuedConnection);
  QObject::connect(reader, &StreamReader::titleRead, recorder, &Recorder::title, Qt::QueuedConnection);
}

RecordingWiring::RecordingWiring()
    : folder_(std::make_unique<recording::RecordingsFolder>(services().dataFolder, defaultSettingsFolder())),
      recorder_(std::make_unique<Recorder>()) {
  followPlayer(recorder_.get(), Form1->WMP);
  recorder_->setHeaderLookup(headerLookup(services().settingsFolder));
  recorder_->recover(folder_->path());

  record_ = new QAction(QStringLiteral("Записати"), Form1);
  record_->setObjectName(QStringLiteral("recordAction"));
  record_->setCheckable(true);
  record_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  record_->setShortcutContext(Qt::WindowShortcut);
  Form1->addAction(record_);
  Form1->N11->addSeparator();
  Form1->N11->addAction(record_);
  Form1->trayp->addSeparator();
  Form1->trayp->addAction(record_);
  connect(record_, &QAction::triggered, this, &RecordingWiring::toggled);
  connect(recorder_.get(), &Recorder::recordingChanged, record_, &QAction::setChecked);
  connect(recorder_.get(), &Recorder::statusChanged, record_, &QAction::setStatusTip);

  // Deferred to the event loop, as in toggled, so the modal message does not open inside the
  // recorder's signal emission.
  connect(recorder_.get(), &Recorder::failed, this,
          [](const QString& text) { QTimer::singleShot(0, Form1, [text] { message::show(Form1, text); }); });

  // Each stations window built later gets the page; its play requests go to that window's
  // playRequested.
  StationsWindow::addPage(QStringLiteral("Записи"), [recorder = recorder_.get(), folder = folder_.get(),
                                                     record = record_](StationsWindow* window, QWidget* parent) {
    auto* page = new RecordingsPage(recorder, folder, record, parent);
    QObject::connect(page, &RecordingsPage::play, window, &StationsWindow::playRequested);
    return page;
  });
}

// The added pages are cleared before the recorder stops, since their factory holds raw pointers to
// the recorder, folder and action.
RecordingWiring::~RecordingWiring() {
  StationsWindow::clearAddedPages();
  recorder_->stop(QStringLiteral("Запис зупинено: програма закривається."));
}

QString RecordingWiring::folderPath() const { return folder_->path(); }

void RecordingWiring::toggled(bool on) {
  if (!on) {
    recorder_->stop();
    return;
  }
  if (!recorder_->start(folder_->path())) {
    // triggered has already checked the action, so a refused start unchecks it by hand; the
    // message carries the recorder's status text.
    record_->setChecked(false);
    // Told once the menu has closed, from the event loop.
    QTimer::singleShot(0, Form1, [text = recorder_->status()] { message::show(Form1, text); });
  }
}
