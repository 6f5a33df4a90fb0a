// The catalogue page's search, timed from the query to the results drawn: answered by
// a local Radio Browser server, and from the disk cache when the directory is down.
// Then the memory the stations window adds, empty and holding 10,000 results.
// Offscreen; medians of 15 searches, in ms; memory as resident size from /proc.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/Services.h"
#include "support/DirectoryServer.h"
#include "windows/stations/CataloguePage.h"
#include "windows/stations/StationListModel.h"
#include "windows/stations/StationsWindow.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double residentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

// One search from the query to its results drawn in the list.
double timeSearch(CataloguePage* page, const QString& text) {
  page->model()->setStations({});
  QElapsedTimer timer;
  timer.start();
  page->searchBox->setText(text);
  Q_EMIT page->searchBox->returnPressed();
  while (page->model()->rowCount() == 0 && timer.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  page->results->repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::vector<double> searches(CataloguePage* page) {
  std::vector<double> times;
  const QStringList words = {QStringLiteral("Радіо"), QStringLiteral("FM"), QStringLiteral("a")};
  for (int round = 0; round < 15; ++round) times.push_back(timeSearch(page, words[round % words.size()]));
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir cache, settings;
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  QApplication app(argc, argv);
  DirectoryServer directory;
  qputenv("KVELORA_RADIO_BROWSER", directory.base().toUtf8());

  const double before = residentMb();
  resetServices();  // the program reads the directories anew
  StationsWindow window(settings.path() + u'/', services().makeStationSources);
  window.show();
  QApplication::processEvents();
  const double empty = residentMb();

  // 10,000 results as a directory would give them, all held by the page's list.
  CataloguePage* page = window.cataloguePage;
  {
    QList<Station> many;
    for (int i = 0; i < 10000; ++i) {
      many.append({QStringLiteral("Станція номер %1").arg(i), QStringLiteral("http://radio.example/%1").arg(i),
                   QStringLiteral("pop,rock,news"), QStringLiteral("MP3"), 128, QString(), QString()});
    }
    page->model()->setStations(std::move(many));
  }
  page->results->repaint();
  QApplication::processEvents();
  const double withMany = residentMb();

  window.tabs->setCurrentWidget(page);
  QTest::qWait(500);
  const double fromServer = median(searches(page));
  qputenv("KVELORA_RADIO_BROWSER", DirectoryServer::refusedBase().toUtf8());
  resetServices();
  StationsWindow offline(settings.path() + u'/', services().makeStationSources);
  offline.show();
  offline.tabs->setCurrentWidget(offline.cataloguePage);
  QTest::qWait(500);
  const double fromCache = median(searches(offline.cataloguePage));

  std::printf("%-48s %10s\n", "stations window", "value");
  std::printf("%-48s %10.1f\n", "search to results shown, local server, ms", fromServer);
  std::printf("%-48s %10.1f\n", "search to results shown, from the cache, ms", fromCache);
  std::printf("%-48s %10.1f\n", "window shown, empty, MB added", empty - before);
  std::printf("%-48s %10.1f\n", "holding 10,000 results, MB added", withMany - empty);
  return 0;
}
