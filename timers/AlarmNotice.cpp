/*
 * Sends the notice with an asynchronous Notify call and keeps the id the service replies with. Bus
 * signals from the service are matched against that id. The wanted_ flag covers a close() that
 * comes before the reply: once the id arrives, the notice is closed instead of reported as shown.
 */
#include "timers/AlarmNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "platform/Log.h"

const QString AlarmNotice::kStopKey = QStringLiteral("stop");
const QString AlarmNotice::kSnoozeKey = QStringLiteral("snooze");

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

// The signals are subscribed for the whole notification service, so the slots must filter them by
// this notice's id.
AlarmNotice::AlarmNotice(const QDBusConnection& bus, const QString& desktopEntry, QObject* parent)
    : QObject(parent), bus_(bus), desktopEntry_(desktopEntry) {
  // Adding the match rules does not wait for the bus.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(notificationClosed(uint, uint)));
}

void AlarmNotice::show(const QString& title, const QString& body) {
  if (!bus_.isConnected()) return;
  // Set before the call, so a close() made while the reply is pending clears it, and the reply
  // then closes the notice.
  wanted_ = true;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  const QStringList actions{kStopKey, QStringLiteral("Вимкнути"), kSnoozeKey, QStringLiteral("Відкласти на 9 хв")};
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));  // critical: stays until answered
  hints.insert(QStringLiteral("resident"), true);
  hints.insert(QStringLiteral("category"), QStringLiteral("alarm"));
  if (!desktopEntry_.isEmpty()) hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);
  // id_ is the id to replace: 0 asks for a new notice, otherwise the shown one is replaced. The
  // final 0 is the expire timeout, which the standard takes as never expiring.
  call << QStringLiteral("Kvelora") << id_ << QStringLiteral("kvelora") << title << body << actions << hints << int(0);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
    answered->deleteLater();
    const QDBusPendingReply<uint> reply = *answered;
    if (reply.isError()) {
      qCInfo(timersLog, "no alarm notification: %s", qPrintable(reply.error().message()));
      return;
    }
    // Kept even when no longer wanted, so that close() has an id to send CloseNotification for.
    id_ = reply.value();
    if (!wanted_) {  // answered elsewhere before the service gave the id
      close();
      return;
    }
    Q_EMIT shown(id_);
  });
}

void AlarmNotice::close() {
  wanted_ = false;
  // With no id yet, clearing wanted_ is enough, because the pending reply will close the notice.
  if (id_ == 0 || !bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
  call << id_;
  bus_.asyncCall(call);
  // Reset, so later actions for the closed notice are ignored.
  id_ = 0;
}

void AlarmNotice::actionInvoked(uint id, const QString& key) {
  if (id == 0 || id != id_) return;
  if (key == kStopKey) Q_EMIT stopAsked();
  if (key == kSnoozeKey) Q_EMIT snoozeAsked();
}

void AlarmNotice::notificationClosed(uint id, uint) {
  // The service took the notice away, so the next show() makes a new one rather than replacing it.
  if (id != 0 && id == id_) id_ = 0;
}
