#include "player/VlcEarlyStart.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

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

// A few frames of silent MP3 (MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono: a header
// and zeros), read from memory: what libVLC loads to play them, it loads once, and most
// radio streams need the same.
constexpr std::size_t kFrameBytes = 417;
constexpr std::size_t kFrames = 8;
constexpr int kWarmUpPolls = 200;  // every 2 ms: the warm-up gives up after 0.4 s

int openSilence(void*, void** data, uint64_t* size) {
  *data = new std::size_t(0);
  *size = kFrameBytes * kFrames;
  return 0;
}

ssize_t readSilence(void* data, unsigned char* buffer, size_t size) {
  auto* at = static_cast<std::size_t*>(data);
  const std::size_t end = kFrameBytes * kFrames;
  const std::size_t n = std::min(size, end - *at);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t inFrame = (*at + i) % kFrameBytes;
    static constexpr unsigned char kHeader[4] = {0xFF, 0xFB, 0x90, 0xC4};
    buffer[i] = inFrame < 4 ? kHeader[inFrame] : 0;
  }
  *at += n;
  return ssize_t(n);
}

int seekSilence(void* data, uint64_t offset) {
  if (offset > kFrameBytes * kFrames) return -1;
  *static_cast<std::size_t*>(data) = std::size_t(offset);
  return 0;
}

void closeSilence(void* data) { delete static_cast<std::size_t*>(data); }

// Plays the silence on a player whose sound goes nowhere (libVLC's dummy audio output),
// until it plays: libVLC has then loaded the modules that read, probe, decode and output
// it, about 30 ms of the first stream's start otherwise. Should the dummy output be
// missing, nothing plays.
void warmUp(libvlc_instance_t* instance) {
  libvlc_media_player_t* player = libvlc_media_player_new(instance);
  if (!player) return;
  libvlc_media_t* media =
      libvlc_audio_output_set(player, "adummy") == 0
          ? libvlc_media_new_callbacks(instance, openSilence, readSilence, seekSilence, closeSilence, nullptr)
          : nullptr;
  if (media) {
    libvlc_media_player_set_media(player, media);
    libvlc_media_player_play(player);
    for (int i = 0; i < kWarmUpPolls; ++i) {
      const libvlc_state_t state = libvlc_media_player_get_state(player);
      if (state == libvlc_Playing || state == libvlc_Ended || state == libvlc_Error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    libvlc_media_player_stop(player);
    libvlc_media_release(media);
  }
  libvlc_media_player_release(player);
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
  // The first stream's modules load on a player of their own meanwhile. It has ended
  // before the instance is handed over, so nothing of it reaches the engine's log.
  std::thread warming(warmUp, made.instance);
  made.player = libvlc_media_player_new(made.instance);
  warming.join();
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
