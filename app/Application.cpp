#include "app/Application.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include "app/DisplayPlatform.h"
#include "app/ListeningWiring.h"
#include "app/MprisWiring.h"
#include "app/RecordingWiring.h"
#include "app/StallProbe.h"
#include "app/TimersWiring.h"
#include "app/WebEngineStartup.h"
#include "app/WindowSet.h"
#include "history/SongHistory.h"
#include "mpris/DesktopId.h"
#include "mpris/MprisService.h"
#include "platform/Accessibility.h"
#include "platform/Log.h"
#include "platform/WebEngineBrowser.h"
#include "skins/SkinEngine.h"
#include "tray/ProgramIcon.h"
#include "windows/Unit1.h"

namespace {

// Once the main window has painted for the first time: logs the moment for the
// start-up bench, and lets the web engine start, just after that paint is on screen.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      qCInfo(lifecycle, "first paint at %lld ms", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, &WebEngineBrowser::releaseStart);
    }
    return false;
  }
};

// Should the main window never paint (no display to paint on), the web views start anyway.
constexpr int kWebStartFallbackMs = 3000;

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
    // web engine starts its processes: the advert's load waits until then.
    WebEngineBrowser::holdStart();
    const std::unique_ptr<history::SongHistory> songs = makeSongHistory();  // outlives the windows
    WindowSet windows;
    followPlayer(songs.get(), Form1->WMP);
    const std::unique_ptr<MprisService> mpris = startMpris();  // goes before the windows
    RecordingWiring recording;                                 // closes its file before the windows go
    // After the recorder: the timers' tray items, shown while a timer runs, come last.
    const std::unique_ptr<TimersWiring> timers = startTimers();  // goes before the windows too
    FirstPaint firstPaint;
    Form1->installEventFilter(&firstPaint);
    QTimer::singleShot(kWebStartFallbackMs, &firstPaint, &WebEngineBrowser::releaseStart);
    Form1->show();
    StallProbe stalls;
    // Ends with QCoreApplication::exit() when the main window closes (TForm1::closeEvent).
    status = QApplication::exec();
  }
  return status;
}
