// Resident memory while the catalogue page shows a result list whose every logo is a
// bomb (gzip SVG inflating to 64 MB, SVG holding a 20000x20000 PNG, PNG/JPEG/GIF/BMP/
// ICO headers claiming huge sizes, an ICO holding a huge PNG), against the same list
// with plain logos. Each page runs in a process of its own; this one serves the logos
// from a local directory server (tests/support/HostileLogos.h, made at run time).
// Offscreen; memory from /proc: resident once every logo has loaded or failed, and the
// peak. Target: the bomb page at most 10 MB above the plain one.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "platform/Services.h"
#include "stations/LogoLoader.h"
#include "support/DirectoryServer.h"
#include "support/HostileLogos.h"
#include "windows/stations/CataloguePage.h"
#include "windows/stations/StationListModel.h"

namespace {

constexpr int kRows = 60;

double statusMb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

// One page: shows it, waits for the directory's first answer, then puts kRows stations
// with the chosen logos in the list and waits for every logo to load or fail.
int showPage(const QString& base, const QStringList& names) {
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
  qputenv("KVELORA_RADIO_BROWSER", base.toUtf8());
  resetServices();  // the program reads the directories anew
  CataloguePage page(services().makeStationSources, nullptr);
  page.resize(600, 400);
  page.show();
  if (!QTest::qWaitFor([&] { return !page.message->text().isEmpty(); }, 10000)) return 1;
  QTest::qWait(200);
  const double shown = statusMb("VmRSS:");

  QList<Station> rows;
  for (int i = 0; i < kRows; ++i) {
    const QString logo =
        base + QStringLiteral("/hostile-logos/") + names[i % names.size()] + QStringLiteral("?n=%1").arg(i);
    rows.append(
        {QStringLiteral("Станція %1").arg(i), QStringLiteral("http://radio.example/%1").arg(i), {}, {}, 0, logo, {}});
  }
  auto* logos = page.findChild<LogoLoader*>();
  QSignalSpy loaded(logos, &LogoLoader::loaded);
  QSignalSpy failed(logos, &LogoLoader::failed);
  QElapsedTimer timer;
  timer.start();
  page.model()->setStations(rows);
  for (int row = 0; row < kRows; ++row) page.model()->data(page.model()->index(row), Qt::DecorationRole);
  if (!QTest::qWaitFor([&] { return loaded.size() + failed.size() >= kRows; }, 60000)) return 1;
  const qint64 ms = timer.elapsed();
  QTest::qWait(500);
  std::printf("%.1f %.1f %.1f %lld %lld\n", shown, statusMb("VmRSS:"), statusMb("VmHWM:"), qint64(loaded.size()), ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3) return showPage(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]).split(u','));

  hostile_logos::all();  // made before any page asks
  DirectoryServer directory;
  std::printf("%-14s %10s %10s %10s %10s %8s %8s\n", "page", "shown MB", "logos MB", "added MB", "peak MB", "loaded",
              "ms");
  QStringList bombs;
  for (const hostile_logos::Logo& logo : hostile_logos::all())
    if (!logo.loads && !logo.bytes.isEmpty()) bombs.append(logo.name);
  for (const char* kind : {"plain", "bombs"}) {
    const QStringList names = qstrcmp(kind, "bombs") == 0 ? bombs : QStringList{QStringLiteral("plain.png")};
    QProcess page;
    page.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    page.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    page.start(QCoreApplication::applicationFilePath(), {directory.base(), names.join(u',')});
    if (!QTest::qWaitFor([&] { return page.state() == QProcess::NotRunning; }, 120000)) return 1;
    const QList<QByteArray> f = page.readAllStandardOutput().trimmed().split(' ');
    if (page.exitCode() != 0 || f.size() != 5) {
      std::printf("%-14s failed\n", kind);
      return 1;
    }
    const double after = f[1].toDouble();
    std::printf("%-14s %10.1f %10.1f %10.1f %10.1f %8s %8s\n", kind, f[0].toDouble(), after, after - f[0].toDouble(),
                f[2].toDouble(), f[3].constData(), f[4].constData());
  }
  return 0;
}
