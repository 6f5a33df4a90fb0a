#pragma once
// Runs work on Qt's thread pool (or the pool given) and hands its result to done on the owner's thread.
// If the owner is deleted first, done never runs (the watcher goes with the owner);
// the work itself runs to its end, so it must capture values only, never the owner.
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>
#include <utility>

namespace stations {

template <typename Work, typename Done>
void inBackground(QObject* owner, QThreadPool* pool, Work work, Done done) {
  using Result = decltype(work());
  auto* watcher = new QFutureWatcher<Result>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done = std::move(done)]() mutable {
    watcher->deleteLater();
    done(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run(pool, std::move(work)));
}

template <typename Work, typename Done>
void inBackground(QObject* owner, Work work, Done done) {
  inBackground(owner, QThreadPool::globalInstance(), std::move(work), std::move(done));
}

}  // namespace stations
