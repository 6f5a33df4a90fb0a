/*
 * A repeating timer calls check(), which asks the page for its renderer's pid, reads that
 * process's VmRSS line from /proc and, when it is above the limit, kills the process and emits
 * rendererDropped with the size it read.
 */
#include "platform/RendererMemoryWatch.h"

#include <QFile>
#include <QWebEnginePage>

#include <signal.h>
#include <unistd.h>

#include <cstdio>

RendererMemoryWatch::RendererMemoryWatch(QWebEnginePage* page, QObject* parent, qint64 limitBytes)
    : QObject(parent), page_(page), limitBytes_(limitBytes) {
  timer_.setInterval(kIntervalMs);
  // A coarse timer: the check need not be punctual, and may share wake-ups.
  timer_.setTimerType(Qt::VeryCoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &RendererMemoryWatch::check);
  timer_.start();
}

qint64 RendererMemoryWatch::residentBytes(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  // A pid of zero or less has no status file to read, so it gives -1 just as an unreadable file
  // does.
  if (pid <= 0 || !status.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> lines = status.readAll().split('\n');
  for (const QByteArray& line : lines) {
    if (!line.startsWith("VmRSS:")) continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    // The line reads like "VmRSS:   123456 kB"; simplified() folds the spaces, so fields[1] is
    // "123456", in kibibytes, giving 126418944 bytes.
    return fields.size() >= 2 ? fields[1].toLongLong() * 1024 : -1;
  }
  return -1;
}

void RendererMemoryWatch::check() {
  const qint64 pid = page_->renderProcessPid();
  // A renderer running inside this process is never ended from here.
  if (pid <= 0 || pid == qint64(getpid())) return;
  const qint64 resident = residentBytes(pid);
  // A size that could not be read comes back as -1, which is never above a limit of zero or more,
  // so the renderer is left alone.
  if (resident <= limitBytes_) return;
  std::fprintf(stderr, "kvelora: a web page's renderer uses %lld MB, past the limit of %lld MB; it is dropped\n",
               resident >> 20, limitBytes_ >> 20);
  ::kill(pid_t(pid), SIGKILL);
  // Emitted only after the kill, carrying the size that went over the limit.
  Q_EMIT rendererDropped(resident);
}
