#include "app/WebEngineStartup.h"

#include <QByteArray>
#include <QCoreApplication>

#include <unistd.h>

#include "platform/Log.h"

namespace {

// Qt WebEngine's sandbox cannot run as root; only then is it turned off.
void allowWebEngineAsRoot() {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qCWarning(webLog, "running as root, so the web view's sandbox is off");
  }
}

}  // namespace

QStringList webEngineSwitches() {
  QStringList switches{
      // Both web views share one renderer process: a second one would cost about as
      // much memory again as the pages themselves. When it is ended, the view that
      // did not cause it loads its page again (WebEngineBrowser).
      QStringLiteral("--renderer-process-limit=1"),
      // A page's JavaScript heap stops at 128 MB; past it the page's renderer ends
      // instead of taking the machine's memory.
      QStringLiteral("--js-flags=--max-old-space-size=128"),
      // Nothing to draw with a GPU, so no GPU process or thread either.
      QStringLiteral("--disable-gpu"),
      QStringLiteral("--disable-gpu-compositing"),
  };
  // Without the sandbox (as root), the zygote processes that prepare sandboxed
  // renderers only cost memory: the renderer is started directly instead.
  if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) switches.append(QStringLiteral("--no-zygote"));
  return switches;
}

void prepareWebEngine() {
  allowWebEngineAsRoot();  // first: the switches depend on it
  // Web content is drawn in software into the window's ordinary backing store. With
  // Qt Quick's default OpenGL drawing, one web view puts its whole window on an
  // OpenGL flush, and every repaint of any widget there (the ticker's, sixty times
  // a second) then goes through OpenGL, in software where there is no GPU.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
    qputenv("QT_QUICK_BACKEND", "software");  // Qt Quick's software drawing, before Qt Quick is loaded
    // Then nothing in the program draws with OpenGL: widgets and video paint in
    // software too. Without this, the OpenGL context Qt WebEngine asks Qt to share
    // alone loads Mesa and LLVM, about 38 MB and 25 ms of start-up where there is no GPU.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
  }
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const QString& flag : webEngineSwitches()) {
    if (!flags.contains(flag.section(u'=', 0, 0).toLatin1())) flags += ' ' + flag.toLatin1();
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
  // Qt WebEngine needs this before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
