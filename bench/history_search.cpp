// The song history at one million songs: the search from the query to the results on
// the "Історія" page, and the GUI thread's stall while titles are recorded.
// Usage: bench_history_search [SONGS] [FOLDER]  (1,000,000 songs in a temporary folder
// by default; a folder given keeps its file, so a second run skips the filling).
// Offscreen; medians of 7 runs, in ms.
#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "history/HistoryDatabase.h"
#include "history/HistoryStore.h"
#include "history/SongHistory.h"
#include "windows/stations/HistoryPage.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const char* const kWords[] = {"кохання", "ніч",   "зорі", "весна", "серце", "море",  "дорога", "мрія",
                              "дощ",     "вітер", "love", "night", "dance", "fire",  "heart",  "summer",
                              "rain",    "dream", "road", "light", "ранок", "пісня", "небо",   "сонце",
                              "місто",   "осінь", "зима", "час",   "друг",  "дім"};
const char* const kArtists[] = {"Океан Ельзи", "Бумбокс",  "Jamala",  "Go_A",  "Kalush", "Христина Соловій",
                                "ДахаБраха",   "Антитіла", "Скрябін", "Queen", "Adele",  "Coldplay"};

// Fills the file with `count` songs over the last 80 days, through the history's own schema.
void fill(const QString& folder, int count) {
  {
    history::HistoryDatabase schema(folder, QStringLiteral("schema"));
    schema.open();
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
  db.setDatabaseName(folder + history::HistoryDatabase::kFileName);
  db.open();
  QSqlQuery query(db);
  db.transaction();
  query.prepare(QStringLiteral("INSERT INTO songs(started, ended, station, locator, title) VALUES (?, ?, ?, ?, ?)"));
  QRandomGenerator random(7);
  const qint64 start = QDateTime::currentDateTime().addDays(-80).toMSecsSinceEpoch();
  const qint64 step = qint64{80} * 86400 * 1000 / count;
  for (int n = 0; n < count; ++n) {
    QString title = QString::fromUtf8(kArtists[random.bounded(12)]) + QStringLiteral(" - ");
    for (int w = 0, words = 1 + random.bounded(4); w < words; ++w)
      title += (w ? QStringLiteral(" ") : QString()) + QString::fromUtf8(kWords[random.bounded(30)]);
    title += QLatin1Char(' ') + QString::number(random.bounded(5000));  // many distinct titles
    const int station = random.bounded(60);
    query.bindValue(0, start + n * step);
    query.bindValue(1, start + n * step + 180000);
    query.bindValue(2, QStringLiteral("Станція ") + QString::number(station));
    query.bindValue(3, QStringLiteral("http://radio.example/") + QString::number(station));
    query.bindValue(4, title);
    query.exec();
    if (n % 100000 == 99999) std::fprintf(stderr, "  %d songs\n", n + 1);
  }
  db.commit();
  query.finish();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

// One search typed on the page, from the end of typing to the list filled.
double timeSearch(HistoryPage& page, const QString& text) {
  QSignalSpy shown(&page, &HistoryPage::shownChanged);
  QElapsedTimer clock;
  clock.start();
  page.searchBox->setText(text);
  Q_EMIT page.searchBox->returnPressed();  // no typing pause
  shown.wait(10000);
  return clock.nsecsElapsed() / 1e6;
}

// Runs the event loop for `ms` (QTest::qWait sleeps between its rounds of events, which
// would hide the loop's own lateness).
void spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
  QTemporaryDir temporary;
  const QString folder =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') : temporary.path() + QLatin1Char('/');
  const QString file = folder + history::HistoryDatabase::kFileName;
  if (!QFileInfo::exists(file)) {
    QElapsedTimer filling;
    filling.start();
    fill(folder, count);
    std::printf("filled %d songs in %.1f s; the file: %.0f MB\n", count, filling.elapsed() / 1000.0,
                QFileInfo(file).size() / 1e6);
  }

  history::HistoryStore store(folder);
  QSignalSpy opened(&store, &history::HistoryStore::optionsChanged);
  opened.wait(60000);
  // The GUI thread's share of a search: from the answer's arrival to the list filled.
  QElapsedTimer answerArrived;
  QObject::connect(&store, &history::HistoryStore::answered, [&] { answerArrived.start(); });
  HistoryPage page(&store, nullptr);
  double guiShare = 0;
  QObject::connect(&page, &HistoryPage::shownChanged, [&] { guiShare = answerArrived.nsecsElapsed() / 1e6; });
  page.resize(460, 340);
  page.show();
  QTest::qWait(500);

  std::printf("\n%-44s %10s %10s %8s\n", "search (query to results shown)", "median ms", "GUI ms", "songs");
  const char* const searches[] = {"кохання", "КОХАННЯ НІЧ",   "океан ельзи", "станція 17",
                                  "зор",     "queen love 42", "немаєтакого"};
  for (const char* text : searches) {
    std::vector<double> times, gui;
    for (int run = 0; run < 7; ++run) {
      page.searchBox->clear();
      QTest::qWait(50);
      times.push_back(timeSearch(page, QString::fromUtf8(text)));
      gui.push_back(guiShare);
    }
    const QByteArray padded = QString::fromUtf8(text).leftJustified(44).toUtf8();
    std::printf("%s %10.1f %10.1f %8lld\n", padded.constData(), median(times), median(gui),
                static_cast<long long>(page.shown().size()));
  }

  // Titles recorded while the GUI thread's event loop is watched by a 2 ms timer: with
  // the page hidden, and with the page showing today's list, which follows each title.
  history::SongHistory songs(folder, QDBusConnection::sessionBus(), [] { return false; });
  std::printf("\n%-36s %9s %9s %9s %9s %9s\n", "recording 200 titles, 20 ms apart", "call med", "call max", "late p50",
              "late p99", "late max");
  // Row 0 records nothing: the event loop's own lateness on this machine, for comparison.
  for (const int round : {0, 1, 2}) {
    const bool shown = round == 2;
    page.searchBox->clear();
    page.setVisible(shown);
    std::vector<double> calls;
    std::vector<double> late;
    QElapsedTimer sinceTick;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      late.push_back(std::max(0.0, sinceTick.nsecsElapsed() / 1e6 - 2.0));
      sinceTick.restart();
    });
    spin(300);
    sinceTick.start();
    watch.start(2);
    spin(50);
    late.clear();
    for (int n = 0; n < 200; ++n) {
      QElapsedTimer call;
      call.start();
      if (round > 0)
        songs.heard(QStringLiteral("Станція 1"), QStringLiteral("http://radio.example/1"),
                    QStringLiteral("Заголовок ") + QString::number(n), QDateTime::currentDateTime());
      calls.push_back(call.nsecsElapsed() / 1e6);
      spin(20);
    }
    watch.stop();
    std::sort(late.begin(), late.end());
    std::printf("%-36s %9.3f %9.3f %9.2f %9.2f %9.1f\n",
                round == 0 ? "nothing recorded (the floor)"
                : shown    ? "page showing today's list"
                           : "page hidden",
                median(calls), *std::max_element(calls.begin(), calls.end()), late[late.size() / 2],
                late[late.size() * 99 / 100], late.back());
  }
  return 0;
}
