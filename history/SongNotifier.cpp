/*
 * Shows each started song as a desktop notification bubble over D-Bus, at most one per interval.
 * songStarted keeps only the latest song in waiting_ and calls showWaiting. showWaiting sends it
 * only when notifications are on, no Notify call is pending, the interval timer has stopped and
 * the service's markup support is known. Otherwise the song keeps waiting, and the timer's
 * timeout, the capabilities answer and the Notify answer each call showWaiting again. Each send
 * starts the timer and stores the returned id, so the next bubble replaces this one.
 */
#include "history/SongNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include "history/NotificationImage.h"
#include "platform/Log.h"

namespace history {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The notification service uses its bus name as its interface name too, so one string serves both.
QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kService, method); }

}  // namespace

SongNotifier::SongNotifier(const QDBusConnection& bus, std::function<bool()> mainWindowActive, QObject* parent)
    : QObject(parent), bus_(bus), mainWindowActive_(std::move(mainWindowActive)) {
  NotificationImage::registerType();
  // Single shot, started at each send: its timeout retries the waiting song, so a song held back
  // appears as soon as the interval is up.
  interval_.setSingleShot(true);
  interval_.setInterval(kIntervalMs);
  connect(&interval_, &QTimer::timeout, this, &SongNotifier::showWaiting);
}

void SongNotifier::setEnabled(bool on) {
  enabled_ = on;
  // Dropping the waiting song is enough, because any pending answer or timeout still ends in
  // showWaiting, which returns while disabled.
  if (!on) waiting_.reset();
  if (on && markup_ == Markup::unknown) askCapabilities();  // known before the first song, as a rule
}

void SongNotifier::songStarted(const QString& station, const QString& title, const QImage& logo) {
  if (!enabled_) return;
  // Replaces any song already waiting: songs at 3 s, 5 s and 8 s after a send leave only the 8 s
  // one, shown at 10 s.
  waiting_ = Bubble{station.left(kMaxStation), title, logo};
  showWaiting();
}

// Shows the song waiting, unless the interval is not up or a call is still out: then
// the song keeps waiting, and a later one takes its place.
void SongNotifier::showWaiting() {
  if (!waiting_ || !enabled_ || calling_ || interval_.isActive()) return;
  // Checked when the bubble would go out, so a song that waited through the interval is dropped if
  // the window became active meanwhile.
  if (mainWindowActive_ && mainWindowActive_()) {
    waiting_.reset();  // the user sees the title in the window
    return;
  }
  if (markup_ == Markup::unknown) askCapabilities();
  // While the capabilities are being asked, the song stays waiting; the answer calls showWaiting
  // again.
  if (markup_ == Markup::asking) return;
  const Bubble bubble = *waiting_;
  // Cleared before sending, so a song that starts during the call waits as the next one.
  waiting_.reset();
  send(bubble);
}

void SongNotifier::askCapabilities() {
  markup_ = Markup::asking;
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(call(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
    answered->deleteLater();
    const QDBusPendingReply<QStringList> reply = *answered;
    // An error reply, including a timeout after kCallTimeoutMs, reads as plain. The answer never
    // goes back to unknown, so the capabilities are asked only once.
    markup_ =
        !reply.isError() && reply.value().contains(QStringLiteral("body-markup")) ? Markup::markup : Markup::plain;
    showWaiting();
  });
}

void SongNotifier::send(const Bubble& bubble) {
  QVariantMap hints;
  hints.insert(QStringLiteral("transient"), true);
  const QString desktopEntry = QGuiApplication::desktopFileName();
  if (!desktopEntry.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
  if (!bubble.logo.isNull())
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(NotificationImage::from(bubble.logo, kLogoSide)));
  QDBusMessage message = call(QStringLiteral("Notify"));
  // The arguments follow Notify's order: app name, replaces id (0 at first, so a new bubble), icon
  // name only when there is no logo, summary, body, no actions, hints, and -1 for the server's own
  // expiry.
  message << QStringLiteral("Kvelora") << replacesId_ << (bubble.logo.isNull() ? QStringLiteral("kvelora") : QString())
          << bubble.title << (markup_ == Markup::markup ? bubble.station.toHtmlEscaped() : bubble.station)
          << QStringList() << hints << qint32{-1};
  calling_ = true;
  // The interval counts from the send, not from the answer.
  interval_.start();
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
    answered->deleteLater();
    const QDBusPendingReply<uint> reply = *answered;
    // On an error replacesId_ keeps its old value, so the next bubble still replaces the last one
    // shown.
    if (reply.isError())
      qCInfo(historyLog, "no notification: %s", qUtf8Printable(reply.error().message()));
    else
      replacesId_ = reply.value();
    // Cleared before showWaiting, so a song that arrived during the call can go out if the
    // interval is already up.
    calling_ = false;
    showWaiting();
  });
}

}  // namespace history
