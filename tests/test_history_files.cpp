// The song history's file when it is not what it should be: garbage, a FIFO, a folder,
// another program's database, a link to nothing, damaged tables, and a data folder
// where nothing can be made. Each time the program goes on, the file is set aside
// (never read or deleted), the user is told, and songs are recorded again. And a
// writer killed with SIGKILL over and over loses at most the end of the song playing.
#include <QtTest>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>

#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "support/TestFiles.h"

using history::HistoryStore;
using history::Song;

namespace {

std::optional<QList<Song>> ask(HistoryStore& store, const std::function<int()>& query) {
  QSignalSpy spy(&store, &HistoryStore::answered);
  const int request = query();
  for (int waited = 0; waited < 100; ++waited) {
    for (const QList<QVariant>& answer : spy)
      if (answer.at(0).toInt() == request) return answer.at(1).value<QList<Song>>();
    spy.wait(100);
  }
  return std::nullopt;
}

Song song(const QString& title, const QDateTime& at) {
  Song made;
  made.station = QStringLiteral("Станція");
  made.locator = QStringLiteral("http://radio.example/");
  made.title = title;
  made.started = at;
  return made;
}

// Records one song and finds it again: the store works.
bool recordsAndFinds(HistoryStore& store) {
  const QDateTime now = QDateTime::currentDateTime();
  store.begin(song(QStringLiteral("Перевірка запису"), now), false);
  store.end(now.addSecs(5));
  const auto found = ask(store, [&] { return store.search(QStringLiteral("перевірка")); });
  return found && found->size() == 1;
}

// The names in the folder that the file was set aside under.
QStringList setAside(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("history.sqlite.broken-*")},
                                QDir::AllEntries | QDir::System | QDir::Hidden);
}

QString integrity(const QString& path) {
  QString result;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(path);
    if (db.open()) {
      QSqlQuery query(db);
      if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next()) result = query.value(0).toString();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
  return result;
}

}  // namespace

class HistoryFilesTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString folder() const { return dir.path() + QLatin1Char('/'); }
  QString file() const { return folder() + QStringLiteral("history.sqlite"); }

  // A history file of `count` songs from yesterday, in one transaction, closed cleanly
  // (its log folded into the file).
  void fillWithSongs(int count) {
    {
      history::HistoryDatabase schema(folder(), QStringLiteral("schema"));
      schema.open();
    }
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
      db.setDatabaseName(file());
      QVERIFY(db.open());
      QVERIFY(db.transaction());
      QSqlQuery query(db);
      query.prepare(
          QStringLiteral("INSERT INTO songs(started, ended, station, locator, title) VALUES (?, ?, ?, ?, ?)"));
      const qint64 at = QDateTime::currentDateTime().addDays(-1).toMSecsSinceEpoch();
      for (int n = 0; n < count; ++n) {
        query.bindValue(0, at + n * 1000);
        query.bindValue(1, at + n * 1000 + 1000);
        query.bindValue(2, QStringLiteral("Станція"));
        query.bindValue(3, QStringLiteral("http://radio.example/"));
        query.bindValue(4, QStringLiteral("Пісня номер ") + QString::number(n));
        QVERIFY(query.exec());
      }
      QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
  }

 private Q_SLOTS:
  void init() {
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
  }

  void unusableFileIsSetAside_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("garbage") << QStringLiteral("garbage");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("another program's database") << QStringLiteral("foreign");
    QTest::newRow("link to nothing") << QStringLiteral("dangling");
    QTest::newRow("FIFO as the log") << QStringLiteral("wal fifo");
    QTest::newRow("folder as the shared memory") << QStringLiteral("shm folder");
  }
  void unusableFileIsSetAside() {
    QFETCH(QString, kind);
    const QByteArray garbage = QByteArray("not a database at all\n").repeated(300);
    if (kind == QStringLiteral("garbage")) putFile(file(), garbage);
    if (kind == QStringLiteral("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    if (kind == QStringLiteral("folder")) QVERIFY(QDir().mkpath(file() + QStringLiteral("/inside")));
    if (kind == QStringLiteral("dangling")) QVERIFY(QFile::link(folder() + QStringLiteral("nowhere"), file()));
    if (kind == QStringLiteral("wal fifo"))
      QCOMPARE(::mkfifo(QFile::encodeName(file() + QStringLiteral("-wal")).constData(), 0600), 0);
    if (kind == QStringLiteral("shm folder")) QVERIFY(QDir().mkpath(file() + QStringLiteral("-shm")));
    if (kind == QStringLiteral("foreign")) {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(file());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE songs(x)")));
      }
      QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    }

    HistoryStore store(folder());
    QSignalSpy told(&store, &HistoryStore::problem);
    QVERIFY(recordsAndFinds(store));
    QCOMPARE(told.size(), 1);
    const QStringList aside = setAside(folder());
    QCOMPARE(aside.size(), 1);
    QVERIFY2(told.front().front().toString().contains(aside.front().section(QLatin1Char('-'), 0, 1)),
             qPrintable(told.front().front().toString()));
    QCOMPARE(store.problemText(), told.front().front().toString());
    if (kind == QStringLiteral("garbage")) QCOMPARE(fileBytes(folder() + aside.front()), garbage);
    QCOMPARE(integrity(file()), QStringLiteral("ok"));
  }

  void damagedTablesAreSetAside() {
    fillWithSongs(600);
    QVERIFY(!QFile::exists(file() + QStringLiteral("-wal")));  // all in the file itself
    QFile damaged(file());
    QVERIFY(damaged.size() > 8 * 4096);
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    damaged.seek(4096);  // the first page (header and schema) stays; every table is garbage
    damaged.write(QByteArray(damaged.size() - 4096, '\xA5'));
    damaged.close();

    HistoryStore store(folder());
    QSignalSpy told(&store, &HistoryStore::problem);
    QVERIFY(recordsAndFinds(store));
    QCOMPARE(told.size(), 1);
    QCOMPARE(setAside(folder()).size(), 1);
    QCOMPARE(integrity(file()), QStringLiteral("ok"));
  }

  // Damage only in the songs' pages: the file opens, and the first search meets it.
  void damageMetInUseIsSetAside() {
    fillWithSongs(600);
    QFile damaged(file());
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    const qint64 from = damaged.size() / 4096 / 2 * 4096;
    damaged.seek(from);
    damaged.write(QByteArray(damaged.size() - from, '\xA5'));
    damaged.close();

    HistoryStore store(folder());
    QSignalSpy told(&store, &HistoryStore::problem);
    QSignalSpy read(&store, &HistoryStore::optionsChanged);
    QVERIFY(read.wait());
    QCOMPARE(told.size(), 0);  // it opened
    ask(store, [&] { return store.search(QStringLiteral("пісня")); });
    QTRY_COMPARE(told.size(), 1);
    QCOMPARE(setAside(folder()).size(), 1);
    QVERIFY(recordsAndFinds(store));
    QCOMPARE(integrity(file()), QStringLiteral("ok"));
  }

  // CI runs as root, which may write anywhere: a data folder that is a file's name
  // is one nobody can make a file in.
  void noFolderKeepsTheHistoryInMemory() {
    putFile(folder() + QStringLiteral("plain"), "x");
    HistoryStore store(folder() + QStringLiteral("plain/"));
    QSignalSpy told(&store, &HistoryStore::problem);
    QVERIFY(recordsAndFinds(store));
    QCOMPARE(told.size(), 1);
    QVERIFY(told.front().front().toString().contains(QStringLiteral("лише до виходу з програми")));
    QCOMPARE(fileBytes(folder() + QStringLiteral("plain")), QByteArray("x"));
  }

  // A folder the user may read but not write, holding a good history of someone else's:
  // the history lives in memory for the run, says so, and leaves the file as it was.
  void readOnlyFolderLeavesTheFileAlone() {
    fillWithSongs(10);
    const QByteArray before = fileBytes(file());
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    QProcess writer;
    writer.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                  QStringLiteral(KVELORA_HISTORY_WRITER), dir.path()});
    QVERIFY(writer.waitForFinished(20000));
    const QString said = QString::fromUtf8(writer.readAllStandardError());
    QCOMPARE(writer.exitCode(), 1);
    QVERIFY2(said.contains(QStringLiteral("лише до виходу з програми")), qPrintable(said));
    QCOMPARE(fileBytes(file()), before);
    QVERIFY(setAside(folder()).isEmpty());
  }

  void killedWriterLosesAtMostTheSongPlaying() {
    int rounds = 0, cutMidSong = 0;
    for (; rounds < 25; ++rounds) {
      QProcess writer;
      writer.start(QStringLiteral(KVELORA_HISTORY_WRITER), {dir.path()});
      QVERIFY(writer.waitForStarted());
      QVERIFY(writer.waitForReadyRead(10000));
      QThread::usleep(QRandomGenerator::global()->bounded(1000, 60000));
      writer.kill();
      QVERIFY(writer.waitForFinished());
      const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
      int begun = 0, ended = 0;
      for (const QByteArray& line : lines) {
        if (line.startsWith("begun ")) begun = line.mid(6).toInt();
        if (line.startsWith("ended ")) ended = line.mid(6).toInt();
      }
      QVERIFY(begun > 0);
      QCOMPARE(integrity(file()), QStringLiteral("ok"));

      // Every song it said it had begun is there; every one it said it ended has its end.
      history::HistoryDatabase database(folder(), QStringLiteral("after"));
      database.open();
      QVERIFY(!database.inMemory());
      const history::HistoryDatabase::Answer all = database.search(QStringLiteral("пісня"));
      QVERIFY(all.songs.size() >= std::min(begun, history::HistoryDatabase::kFindLimit));
      int open = 0;
      for (const Song& heard : all.songs) {
        const int n = heard.title.mid(6).toInt();
        if (!heard.ended.isValid()) {
          ++open;
          QVERIFY2(n > ended, qPrintable(heard.title));  // only a song it never said it ended
        }
      }
      QVERIFY(open <= 1);
      cutMidSong += open;
      database.clear();
    }
    qInfo("%d kills, %d of them between a song's start and its end", rounds, cutMidSong);
  }
};

QTEST_GUILESS_MAIN(HistoryFilesTest)
#include "test_history_files.moc"
