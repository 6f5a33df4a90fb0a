#include "player/VlcEarlyStart.h"

#include <QByteArray>
#include <QList>

#include <future>
#include <mutex>

#include <vlc/vlc.h>

#include "platform/NetworkPolicy.h"
#include "player/StreamHeaders.h"

namespace vlcstart {

namespace {

struct Pending {
  std::mutex mutex;
  QStringList arguments;
  std::future<Started> started;  // valid from begin() until the one take()
};

Pending& pending() {
  static Pending state;
  return state;
}

Started start(const QStringList& arguments) {
  QList<QByteArray> bytes;
  for (const QString& argument : arguments) bytes.append(argument.toUtf8());
  QList<const char*> argv;
  for (const QByteArray& argument : bytes) argv.append(argument.constData());
  Started made;
  made.instance = libvlc_new(int(argv.size()), argv.data());
  if (!made.instance) return made;
  nameInstance(made.instance);
  made.player = libvlc_media_player_new(made.instance);
  if (!made.player) {
    libvlc_release(made.instance);
    made.instance = nullptr;
  }
  return made;
}

}  // namespace

void nameInstance(libvlc_instance_t* instance) {
  // libVLC puts its own "LibVLC/<version>" after the product, as useragent::http() reads.
  libvlc_set_user_agent(instance, useragent::applicationName().constData(), network::userAgent().constData());
}

void begin(const QStringList& arguments) {
  Pending& state = pending();
  const std::lock_guard lock(state.mutex);
  if (state.started.valid()) return;
  state.arguments = arguments;
  state.started = std::async(std::launch::async, [arguments] { return start(arguments); });
}

Started take(const QStringList& arguments) {
  Pending& state = pending();
  const std::lock_guard lock(state.mutex);
  if (!state.started.valid()) return {};
  Started made = state.started.get();  // leaves the future empty: one hand-over only
  if (arguments == state.arguments) return made;
  // Begun for other arguments than this player's: of no use to anyone now.
  if (made.player) libvlc_media_player_release(made.player);
  if (made.instance) libvlc_release(made.instance);
  return {};
}

}  // namespace vlcstart
