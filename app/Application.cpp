#include "app/Application.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include "app/DisplayPlatform.h"
#include "app/ListeningWiring.h"
#include "app/MprisWiring.h"
#include "app/RecordingWiring.h"
#include "app/ScheduleWiring.h"
#include "app/StallProbe.h"
#include "app/TimersWiring.h"
#include "app/WebEngineStartup.h"
#include "app/WindowSet.h"
#include "history/SongHistory.h"
#include "mpris/DesktopId.h"
#include "mpris/MprisService.h"
#include "platform/Accessibility.h"
#include "platform/DeferredWebBrowser.h"
#include "platform/Log.h"
#include "player/MediaPlayer.h"
#include "skins/SkinEngine.h"
#include "tray/ProgramIcon.h"
#include "windows/Unit1.h"

namespace {

// Lets the web start once the main window has painted for the first time and the
// start-up channel has settled (it plays, or it failed): loading the web module takes
// the GUI thread for some 15 ms, which the stream's start would otherwise wait for.
// Also logs the first paint's moment for the start-up bench.
class WebStart : public QObject {
 public:
  WebStart(QWidget* window, MediaPlayer* player) : player_(player) {
    window->installEventFilter(this);
    connect(player, &MediaPlayer::StatusChange, this, &WebStart::releaseWhenReady);
    // Should the main window never paint (no display to paint on), the web starts anyway.
    QTimer::singleShot(kNoPaintMs, this, &DeferredWebBrowser::releaseStart);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      qCInfo(lifecycle, "first paint at %lld ms", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      watched->removeEventFilter(this);
      painted_ = true;
      QTimer::singleShot(0, this, &WebStart::releaseWhenReady);
      QTimer::singleShot(kStreamWaitMs, this, &DeferredWebBrowser::releaseStart);
    }
    return false;
  }

 private:
  void releaseWhenReady() {
    const PlayerState state = player_->state().state;
    if (painted_ && state != PlayerState::Opening && state != PlayerState::Buffering)
      DeferredWebBrowser::releaseStart();
  }

  static constexpr int kNoPaintMs = 3000;
  static constexpr int kStreamWaitMs = 1500;  // a stream slow to start does not keep the pages waiting longer
  MediaPlayer* player_;
  bool painted_ = false;
};

}  // namespace

int runKvelora(int argc, char** argv) {
  chooseDisplayPlatform();
  prepareWebEngine();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kvelora"));
  QGuiApplication::setDesktopFileName(desktopId());
  QApplication::setWindowIcon(programIcon());
  qCInfo(lifecycle, "platform %s", qUtf8Printable(QGuiApplication::platformName()));
  // The main window ends the program; secondary windows closing never does.
  QApplication::setQuitOnLastWindowClosed(false);
  // The skin dresses every window from the first one on; the stored skin follows in FormCreate.
  SkinEngine::install();
  // Screen readers read the program's own controls (pictures that act, the skinned title bars).
  accessibility::install();

  int status = 0;
  {
    // The player gets its start-up channel and the main window paints before the
    // web module is loaded: the advert's load waits until then (WebStart).
    DeferredWebBrowser::holdStart();
    const std::unique_ptr<history::SongHistory> songs = makeSongHistory();  // outlives the windows
    WindowSet windows;
    followPlayer(songs.get(), Form1->WMP);
    const std::unique_ptr<MprisService> mpris = startMpris();  // goes before the windows
    RecordingWiring recording;                                 // closes its file before the windows go
    // After the recorder: the timers' tray items, shown while a timer runs, come last.
    const std::unique_ptr<TimersWiring> timers = startTimers();                          // goes before the windows too
    const std::unique_ptr<ScheduleWiring> schedule = startSchedule(recording, *timers);  // goes before both
    WebStart webStart(Form1, Form1->WMP);
    Form1->show();
    StallProbe stalls;
    // Ends with QCoreApplication::exit() when the main window closes (TForm1::closeEvent).
    status = QApplication::exec();
  }
  return status;
}
