/*
 * Forwards each call from the GUI thread to a HistoryDatabase on a private QThread as queued
 * lambdas, and answers come back to this object the same way. Writes run in the order they were
 * asked for. Day and search share one request counter: a query overtaken before it starts is
 * skipped, and an answer arriving after a newer request is dropped. The options read at start
 * apply only if setOptions was not called meanwhile. Pruning runs once after opening, then on a
 * timer on the history thread.
 */
#include "history/HistoryStore.h"

#include <QTimer>

#include "history/HistoryDatabase.h"

namespace history {

namespace {

// Six hours is 21,600,000 ms, well within int.
constexpr int kPruneEveryMs = 6 * 60 * 60 * 1000;

QString connectionName() {
  // Atomic, so stores made on different threads still get distinct names: kvelora-history-1, -2
  // and so on.
  static std::atomic<int> count{0};
  return QStringLiteral("kvelora-history-") + QString::number(++count);
}

}  // namespace

HistoryStore::HistoryStore(const QString& folder, QObject* parent)
    : QObject(parent), database_(new HistoryDatabase(folder, connectionName())) {
  qRegisterMetaType<history::Song>();
  qRegisterMetaType<history::Options>();
  thread_.setObjectName(QStringLiteral("history"));
  database_->moveToThread(&thread_);
  // The database is deleted only after its thread has finished, so it outlives every call queued
  // before quit.
  connect(&thread_, &QThread::finished, database_, &QObject::deleteLater);
  connect(database_, &HistoryDatabase::problem, this, [this](const QString& message) {
    problemText_ = message;
    Q_EMIT problem(message);
  });
  connect(database_, &HistoryDatabase::changed, this, &HistoryStore::changed);
  thread_.start();

  HistoryDatabase* database = database_;
  // This is queued first on the thread, so open() runs before any write asked for later.
  QMetaObject::invokeMethod(database, [this, database] {
    database->open();
    const Options read = database->options();
    QMetaObject::invokeMethod(this, [this, read] {
      if (optionsSet_) return;  // the user's choice, made meanwhile, went to the file after the read
      options_ = read;
      Q_EMIT optionsChanged(read);
    });
    database->prune(QDateTime::currentDateTime());
    // Parented to the database, so the timer fires on the history thread and goes away with the
    // database.
    auto* pruning = new QTimer(database);
    connect(pruning, &QTimer::timeout, database, [database] { database->prune(QDateTime::currentDateTime()); });
    pruning->start(kPruneEveryMs);
  });
}

HistoryStore::~HistoryStore() {
  // Set before quit is queued, so an export already running stops at its next row.
  stopping_->store(true);
  // Queued behind every write already asked for, so that they all reach the file.
  QMetaObject::invokeMethod(database_, [] { QThread::currentThread()->quit(); });
  thread_.wait();
}

void HistoryStore::begin(const Song& song, bool continuing) {
  HistoryDatabase* database = database_;
  QMetaObject::invokeMethod(database, [database, song, continuing] { database->begin(song, continuing); });
}

void HistoryStore::end(const QDateTime& at) {
  HistoryDatabase* database = database_;
  QMetaObject::invokeMethod(database, [database, at] { database->end(at); });
}

void HistoryStore::setOptions(const Options& options) {
  Options wanted = options;
  // Clamped here so that the GUI's copy and the file's copy agree: a keepDays of 0 becomes 1, and
  // 5000 becomes 3650.
  wanted.keepDays = std::clamp(wanted.keepDays, Options::kMinKeepDays, Options::kMaxKeepDays);
  optionsSet_ = true;
  options_ = wanted;
  Q_EMIT optionsChanged(wanted);
  HistoryDatabase* database = database_;
  QMetaObject::invokeMethod(database,
                            [database, wanted] { database->setOptions(wanted, QDateTime::currentDateTime()); });
}

int HistoryStore::day(QDate date) {
  const int request = ++lastRequest_;
  // lastRequest_ is read only on the GUI thread; this shared copy is the one the history thread
  // reads.
  newestRequest_->store(request);
  HistoryDatabase* database = database_;
  QMetaObject::invokeMethod(database, [this, database, date, request, newest = newestRequest_] {
    // A newer day or search was asked for before this one began, so it is skipped and gives no
    // answer.
    if (request != newest->load()) return;
    const HistoryDatabase::Answer answer = database->day(date);
    QMetaObject::invokeMethod(this, [this, request, answer] {
      // Checked again on return, since a newer request may have come while this one ran.
      if (request == lastRequest_) Q_EMIT answered(request, answer.songs, answer.more);
    });
  });
  return request;
}

int HistoryStore::search(const QString& text) {
  const int request = ++lastRequest_;
  newestRequest_->store(request);
  HistoryDatabase* database = database_;
  QMetaObject::invokeMethod(database, [this, database, text, request, newest = newestRequest_] {
    if (request != newest->load()) return;
    const HistoryDatabase::Answer answer = database->search(text);
    QMetaObject::invokeMethod(this, [this, request, answer] {
      if (request == lastRequest_) Q_EMIT answered(request, answer.songs, answer.more);
    });
  });
  return request;
}

void HistoryStore::exportCsv(const QString& path) {
  HistoryDatabase* database = database_;
  // The flag is captured by shared pointer, so the history thread reads it while the destructor
  // waits.
  QMetaObject::invokeMethod(database, [this, database, path, stopping = stopping_] {
    const int count = database->exportCsv(path, stopping.get());
    QMetaObject::invokeMethod(this, [this, path, count] { Q_EMIT exported(path, count); });
  });
}

void HistoryStore::clear() {
  HistoryDatabase* database = database_;
  QMetaObject::invokeMethod(database, [database] { database->clear(); });
}

}  // namespace history
