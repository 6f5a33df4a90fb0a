#include "timers/AlarmSound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <QtConcurrent>

#include "platform/Log.h"

const QString AlarmSound::kResource = QStringLiteral(":/sounds/chime.ogg");
const QString AlarmSound::kFileName = QStringLiteral("alarm-sound.ogg");

namespace {

struct Written {
  QString path;                               // empty when it could not be written
  std::shared_ptr<QTemporaryFile> temporary;  // when it went to a temporary file
};

// On a worker thread: the file in the folder if it already holds the sound or can be
// made to, else a temporary file of this run.
Written writeSound(const QString& folder) {
  QFile resource(AlarmSound::kResource);
  if (!resource.open(QIODevice::ReadOnly)) return {};
  const QByteArray sound = resource.readAll();
  const QString path = folder + AlarmSound::kFileName;
  QDir().mkpath(folder);
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.size() == sound.size() && existing.readAll() == sound)
    return {path, nullptr};
  existing.close();
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(sound) == sound.size() && file.commit()) return {path, nullptr};
  qCWarning(timersLog, "the alarm's sound could not be written to %s: %s", qPrintable(path),
            qPrintable(file.errorString()));
  auto temporary = std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kvelora-alarm-XXXXXX.ogg"));
  if (temporary->open() && temporary->write(sound) == sound.size() && temporary->flush()) {
    temporary->close();
    temporary->moveToThread(QCoreApplication::instance()->thread());  // it ends with the object on the GUI thread
    return {temporary->fileName(), temporary};
  }
  return {};
}

}  // namespace

AlarmSound::AlarmSound(QObject* parent) : QObject(parent) {}

AlarmSound::~AlarmSound() = default;

void AlarmSound::prepare(const QString& folder) {
  auto* watcher = new QFutureWatcher<Written>(this);
  connect(watcher, &QFutureWatcher<Written>::finished, this, [this, watcher] {
    const Written written = watcher->result();
    watcher->deleteLater();
    if (written.path.isEmpty()) return;
    fallback_ = written.temporary;
    locator_ = QUrl::fromLocalFile(written.path).toString();
    Q_EMIT ready(locator_);
  });
  watcher->setFuture(QtConcurrent::run(writeSound, folder));
}
