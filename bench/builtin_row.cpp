// A built-in radio row whose own host does not resolve, timed from the choice of the
// row to the first decoded sound: once through a lookup in a local Radio Browser
// server, once with the match kept from that lookup, and, beside them, a row whose own
// address is the same stream. The program's main window and player (audio to a WAV file
// through libVLC's file output), offscreen; each round a fresh window set and cache.
//
//   bench_builtin_row [ROUNDS]     (default 9) prints a table of medians and ranges, in ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalogue/Catalogue.h"
#include "support/DirectoryServer.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "support/UserActions.h"
#include "windows/Unit1.h"

namespace {

// From the choice of a row to the first decoded audio in the file; -1 when none came.
double timeChoice(QComboBox* list, int row, const QString& wav) {
  QFile::remove(wav);
  QElapsedTimer clock;
  clock.start();
  chooseRow(list, row);
  while (clock.elapsed() < 20000) {
    if (QFileInfo(wav).size() > 44) return double(clock.nsecsElapsed()) / 1e6;
    QApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return -1;
}

// Stops the sound and waits until libVLC has let the file go.
void silence(const QString& wav) {
  Form1->sBitBtn4Click();
  QTest::qWait(400);
  QFile::remove(wav);
}

void printRow(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty() || values.front() < 0) {
    std::printf("%-44s %8s\n", what, "failed");
    return;
  }
  std::printf("%-44s %8.0f %8.0f %8.0f\n", what, values[values.size() / 2], values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
  StreamServer streams;
  DirectoryServer directory;
  const QString station = streams.url(QStringLiteral("/tone.mp3"));
  directory.setRadioStations(
      {{QStringLiteral("Хіт FM Rock"), QString(), 900}, {QStringLiteral("Хіт FM"), station, 100}});
  qputenv("KVELORA_RADIO_BROWSER", directory.base().toUtf8());

  Catalogue catalogue;
  catalogue.radio = {{}, {QStringLiteral("16. Хіт ФМ"), QStringLiteral("http://hitfm.example:8000/hitfm128")}};
  catalogue.tv = {{}};
  catalogue.cameras = {{}, {QStringLiteral("1. Той самий потік"), station}};
  catalogue.elite = {{}};
  catalogue.reserve = {{}};

  std::vector<double> lookedUp, kept, direct;
  for (int round = 0; round < rounds; ++round) {
    QTemporaryDir folder;
    qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toUtf8());
    const QString wav = folder.filePath(QStringLiteral("out.wav"));
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = wav;
    options.catalogue = &catalogue;
    Harness harness(options);
    harness.start();
    QTest::qWait(1500);                     // libVLC started, the kept matches read
    timeChoice(Form1->sComboBox1, 1, wav);  // libVLC loads its modules with the first stream: not counted
    silence(wav);

    direct.push_back(timeChoice(Form1->sComboBox1, 1, wav));
    silence(wav);
    lookedUp.push_back(timeChoice(Form1->sComboBox2, 1, wav));
    QTest::qWait(500);  // the match is kept once its stream plays
    silence(wav);
    kept.push_back(timeChoice(Form1->sComboBox2, 1, wav));
    silence(wav);
    harness.stop();
    qunsetenv("XDG_CACHE_HOME");
  }

  std::printf("%-44s %8s %8s %8s\n", "choice to first sound, ms", "median", "min", "max");
  printRow("row's own address is the stream", direct);
  printRow("own host unknown, directory looked up", lookedUp);
  printRow("own host unknown, match kept", kept);
  return 0;
}
