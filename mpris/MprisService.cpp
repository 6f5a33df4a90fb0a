// The MPRIS service: the bus name, the properties as the player shows them, the change
// signals, and the commands run for D-Bus callers with their errors as replies.
#include "mpris/MprisService.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "mpris/MprisPlayerAdaptor.h"
#include "mpris/MprisRootAdaptor.h"
#include "mpris/PlaybackReading.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "player/MediaPlayer.h"

const QString MprisService::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.kvelora");
const QString MprisService::kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

namespace {

const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kFailedError = QStringLiteral("org.mpris.MediaPlayer2.kvelora.Failed");
// RequestName's flag and answers, as the bus defines them.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

// The program icon as a file: the installed one beside the program's prefix, else the
// one in the source tree that a build-tree run comes from.
QString findIconFile() {
  const QString installed =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor/256x256/apps/kvelora.png");
  if (QFileInfo::exists(installed)) return QFileInfo(installed).canonicalFilePath();
#ifdef KVELORA_SOURCE_ICON
  if (QFileInfo::exists(QStringLiteral(KVELORA_SOURCE_ICON))) return QStringLiteral(KVELORA_SOURCE_ICON);
#endif
  return QString();
}

}  // namespace

MprisService::MprisService(MprisHost host, QObject* parent)
    : QObject(parent), host_(std::move(host)), bus_(QStringLiteral("kvelora-no-bus")) {
  new MprisRootAdaptor(this);
  new MprisPlayerAdaptor(this);
  const QString icon = findIconFile();
  if (!icon.isEmpty()) artUrl_ = QUrl::fromLocalFile(icon).toString();
  if (!host_.player) return;
  const NowPlaying* record = host_.player->nowPlaying();
  connect(record, &NowPlaying::stateChanged, this, &MprisService::refresh);
  connect(record, &NowPlaying::stationChanged, this, &MprisService::refresh);
  connect(record, &NowPlaying::titleChanged, this, &MprisService::refresh);
  connect(record, &NowPlaying::volumeChanged, this, &MprisService::refresh);
}

MprisService::~MprisService() {
  if (!objectRegistered_) return;
  bus_.unregisterObject(kObjectPath);
  // Also when the answer to the request is still on its way: the bus handles the two in order.
  bus_.unregisterService(kServiceName);
}

bool MprisService::registerOn(const QDBusConnection& bus) {
  if (!bus.isConnected()) {
    qCWarning(mprisLog, "no session bus, so media keys and the desktop's sound menu do not reach the player");
    return false;
  }
  bus_ = bus;
  if (!bus_.registerObject(kObjectPath, this)) {
    qCWarning(mprisLog, "the MPRIS object could not be registered");
    return false;
  }
  objectRegistered_ = true;
  published_ = playerProperties();
  // The name is asked for without waiting: the bus answers while the program starts.
  QDBusMessage request =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << kServiceName << kDoNotQueue;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
    answered->deleteLater();
    const QDBusPendingReply<uint> reply = *answered;
    registered_ = reply.isValid() && (reply.value() == kPrimaryOwner || reply.value() == kAlreadyOwner);
    if (registered_) {
      published_ = playerProperties();
    } else {
      qCWarning(mprisLog, "the bus name %s is taken; another player answers to it", qUtf8Printable(kServiceName));
    }
    Q_EMIT busNameAnswered(registered_);
  });
  return true;
}

void MprisService::refresh() {
  const QVariantMap now = playerProperties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    if (published_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  published_ = now;
  if (!registered_ || changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  bus_.send(signal);
}

// A player that cannot run reads as stopped.
PlayerStatus MprisService::playerState() const {
  try {
    return host_.player->state();
  } catch (const KveloraError&) {
    return PlayerStatus::failed(FailureCause::Unavailable);
  }
}

bool MprisService::hasLocator() const { return !host_.player->URL().isEmpty(); }

QString MprisService::playbackStatus() const { return readPlayback(playerState(), hasLocator()).playbackStatus; }

QVariantMap MprisService::metadata() const {
  QVariantMap map;
  const QString locator = host_.player->URL();
  if (locator.isEmpty()) {
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
    return map;
  }
  if (locator != trackLocator_) {
    trackLocator_ = locator;
    ++trackNumber_;
  }
  map.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/kvelora/channel/%1").arg(trackNumber_))));
  // A station is named as it was chosen; one set by its locator alone, by the locator.
  const StationChoice& station = host_.player->nowPlaying()->station();
  const bool named = station.locator == locator && !station.name.isEmpty();
  map.insert(QStringLiteral("xesam:title"), named ? station.name : locator);
  map.insert(QStringLiteral("xesam:url"), locator);
  const QString nowPlaying = readPlayback(playerState(), true).nowPlaying;
  if (!nowPlaying.isEmpty()) map.insert(QStringLiteral("xesam:artist"), QStringList{nowPlaying});
  if (!artUrl_.isEmpty()) map.insert(QStringLiteral("mpris:artUrl"), artUrl_);
  return map;
}

double MprisService::volume() const { return host_.player->volume() / 100.0; }

QVariantMap MprisService::playerProperties() const {
  QVariantMap map;
  map.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
  map.insert(QStringLiteral("Metadata"), metadata());
  map.insert(QStringLiteral("Volume"), volume());
  map.insert(QStringLiteral("CanPlay"), hasLocator());
  map.insert(QStringLiteral("CanPause"), hasLocator());
  return map;
}

void MprisService::runForCaller(const std::function<void()>& command) {
  try {
    command();
  } catch (const KveloraError& error) {
    if (calledFromDBus()) sendErrorReply(kFailedError, error.text());
  }
  refresh();
}

void MprisService::play() { runForCaller(host_.play); }
void MprisService::pause() { runForCaller(host_.pause); }
void MprisService::stop() { runForCaller(host_.stop); }

void MprisService::playPause() {
  runForCaller(playbackStatus() == QStringLiteral("Playing") ? host_.pause : host_.play);
}

// 0.0..1.0 against the player's 0..100; out-of-range values are clamped, as MPRIS asks.
void MprisService::setVolume(double volume) {
  const double clamped = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
  const int level = static_cast<int>(std::lround(clamped * 100.0));
  runForCaller([this, level] { host_.setVolume(level); });
}

void MprisService::raise() { runForCaller(host_.raise); }

// The reply goes out first; the main window closes on the next turn of the event loop.
void MprisService::quit() {
  QMetaObject::invokeMethod(
      this, [this] { runForCaller(host_.quit); }, Qt::QueuedConnection);
}

// The player plays only its own channels (SupportedUriSchemes is empty).
void MprisService::refuseOpenUri() {
  if (calledFromDBus()) sendErrorReply(QDBusError::NotSupported, QStringLiteral("Kvelora plays only its own channels"));
}
