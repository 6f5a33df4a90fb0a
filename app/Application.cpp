#include "app/Application.h"

#include <QApplication>
#include <QDateTime>

#include <unistd.h>

#include <cstdio>

#include "app/WindowSet.h"
#include "platform/Lifecycle.h"
#include "settings/SkinManager.h"
#include "settings/skins/SkinEngine.h"
#include "tray/ProgramIcon.h"
#include "windows/Unit1.h"

namespace {

// Qt WebEngine's sandbox cannot run as root; only then is it turned off.
void allowWebEngineAsRoot() {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fprintf(stderr, "kvelora: running as root, so the web view's sandbox is off\n");
  }
}

// Logs the moment the main window is first painted, for the start-up bench.
class FirstPaintLog : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      qCInfo(lifecycle, "first paint at %lld ms", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
      watched->removeEventFilter(this);
    }
    return false;
  }
};

}  // namespace

int runKvelora(int argc, char** argv) {
  allowWebEngineAsRoot();
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kvelora"));
  QApplication::setWindowIcon(programIcon());
  // The main window ends the program; secondary windows closing never does.
  QApplication::setQuitOnLastWindowClosed(false);
  // The skin dresses every window from the first one on; the stored skin follows in FormCreate.
  SkinEngine::install(TsSkinManager::kDefaultSkin);

  int status = 0;
  {
    WindowSet windows;
    FirstPaintLog firstPaint;
    if (lifecycle().isInfoEnabled()) Form1->installEventFilter(&firstPaint);
    Form1->show();
    status = QApplication::exec();
  }
  return status;
}
