// Records songs into the song history as fast as it can until it is killed: each
// song is begun and ended, and "begun N" / "ended N" is printed once the file holds
// it. The history's crash test kills it at random moments and then checks the file.
// What the history reports goes to standard error; it exits with 1 when it can only
// keep the history in memory.
// Usage: history_writer FOLDER
#include <QCoreApplication>

#include <cstdio>

#include "history/HistoryDatabase.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: history_writer FOLDER\n");
    return 2;
  }
  history::HistoryDatabase database(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/'), QStringLiteral("writer"));
  QObject::connect(&database, &history::HistoryDatabase::problem,
                   [](const QString& message) { std::fprintf(stderr, "%s\n", message.toUtf8().constData()); });
  database.open();
  if (database.inMemory()) return 1;  // what the history said is on standard error
  QDateTime at = QDateTime::currentDateTime();
  for (int n = 1;; ++n) {
    history::Song song;
    song.station = QStringLiteral("Станція");
    song.locator = QStringLiteral("http://radio.example/");
    song.title = QStringLiteral("Пісня ") + QString::number(n);
    song.started = at;
    database.begin(song, false);
    std::printf("begun %d\n", n);
    std::fflush(stdout);
    at = at.addSecs(1);
    database.end(at);
    std::printf("ended %d\n", n);
    std::fflush(stdout);
  }
}
