/*
 * Subscribes to logind's PrepareForSleep on the system bus, or on a private bus at a given
 * address, from a worker thread. It turns the signal's argument into sleeping() or resumed() on
 * the GUI thread. start() records which bus it used so the destructor undoes the matching
 * subscription. A watcher reports the outcome through subscribedChanged once the worker ends.
 */
#include "timers/ResumeWatch.h"

#include <QDBusConnection>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include "platform/Log.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

}  // namespace

// A private bus's connection is named after its watch: a name already used would give
// back that connection, whatever its address.
ResumeWatch::ResumeWatch(QObject* parent)
    : QObject(parent),
      privateName_(QStringLiteral("kvelora-resume-watch-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {}

ResumeWatch::~ResumeWatch() {
  // The worker uses this object as the receiver, so destruction waits for it first.
  setUp_.waitForFinished();
  // Dropping the named private connection ends its subscription with it; the shared system bus
  // stays open, so only this object's signal connection is removed.
  if (privateBus_) {
    QDBusConnection::disconnectFromBus(privateName_);
  } else {
    QDBusConnection::systemBus().disconnect(kService, kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)));
  }
}

void ResumeWatch::start(const QString& address) {
  // The receiver is this object on the GUI thread: Qt D-Bus queues the signal to it.
  privateBus_ = !address.isEmpty();
  setUp_ = QtConcurrent::run([this, address, name = privateName_] {
    const QDBusConnection bus =
        address.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) return false;
    return QDBusConnection(bus).connect(kService, kPath, kInterface, kSignal, this, SLOT(prepareForSleep(bool)));
  });
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
    subscribed_ = watcher->result();
    qCInfo(timersLog, "resume watch: %s", subscribed_ ? "listening for logind on the system bus" : "no system bus");
    watcher->deleteLater();
    Q_EMIT subscribedChanged(subscribed_);
  });
  watcher->setFuture(setUp_);
}

bool ResumeWatch::subscribed() const { return subscribed_; }

void ResumeWatch::prepareForSleep(bool start) {
  qCInfo(timersLog, "logind: %s", start ? "going to sleep" : "resumed");
  if (start)
    Q_EMIT sleeping();
  else
    Q_EMIT resumed();
}
