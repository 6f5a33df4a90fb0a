#include "app/WebModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"

// The module's bytes, put into the program by web/ModuleImage.cpp; absent (null) in
// programs built without it, such as the tests, which link the web code directly.
extern "C" {
extern const char kveloraWebModuleImage[] __attribute__((weak));
extern const char kveloraWebModuleImageEnd[] __attribute__((weak));
}

namespace {

using MakeBrowser = WebBrowser* (*)(QWidget*);

QString systemError(const char* what) {
  return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Loads the module from an anonymous in-memory file: the program stays one file that
// can be copied anywhere, and nothing is written to disk.
MakeBrowser loadModule(QString* error) {
  if (!kveloraWebModuleImage || !kveloraWebModuleImageEnd) {
    *error = QStringLiteral("this build of the program has no web module");
    return nullptr;
  }
  const int fd = memfd_create("kvelora-web", MFD_CLOEXEC);
  if (fd < 0) {
    *error = systemError("memfd_create");
    return nullptr;
  }
  const char* from = kveloraWebModuleImage;
  while (from < kveloraWebModuleImageEnd) {
    const ssize_t written = ::write(fd, from, size_t(kveloraWebModuleImageEnd - from));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *error = systemError("writing the web module");
      ::close(fd);
      return nullptr;
    }
    from += written;
  }
  const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
  void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
  ::close(fd);  // the loader keeps its own mapping
  if (!module) {
    *error = QString::fromLocal8Bit(dlerror());
    return nullptr;
  }
  auto make = reinterpret_cast<MakeBrowser>(dlsym(module, "kveloraMakeWebBrowser"));
  if (!make) *error = QStringLiteral("the web module has no browser");
  return make;
}

}  // namespace

WebBrowser* makeWebBrowserFromModule(QWidget* parent, QString* error) {
  static QString failure;
  static const MakeBrowser make = [] {
    qCInfo(webLog, "loading the web module");
    return loadModule(&failure);
  }();
  if (!make) {
    *error = failure;
    return nullptr;
  }
  return make(parent);
}
