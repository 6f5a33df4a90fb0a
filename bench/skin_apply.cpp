// The time to put a skin in force in all five windows and repaint them, without the
// fade, offscreen, with the windows shown (player and browser doubles). Median of
// 15 changes into each skin, in ms: the engine's own work, and with the repaint.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "skins/SkinEngine.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"

namespace {
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Harness::Options options;
  options.skins = true;
  Harness harness(options);
  harness.start();
  const Form* windows[] = {Form1, Form2, Form3, Form4, Form5};
  for (const Form* form : windows) const_cast<Form*>(form)->show();
  QApplication::processEvents();

  std::printf("%-26s %10s %14s\n", "skin (5 windows shown)", "apply, ms", "+ repaint, ms");
  for (const skins::SkinEntry& entry : skins::table()) {
    const QString& skin = entry.name;
    std::vector<double> apply, repaint;
    for (int round = 0; round < 15; ++round) {
      const QString& other = skins::nameOf(entry.skin == skins::Skin::Dark ? skins::Skin::Wlm : skins::Skin::Dark);
      SkinEngine::instance()->apply(round % 2 ? skin : other, false);
      QApplication::processEvents();
      QElapsedTimer timer;
      timer.start();
      SkinEngine::instance()->apply(skin, false);
      apply.push_back(timer.nsecsElapsed() / 1e6);
      for (const Form* form : windows) const_cast<Form*>(form)->repaint();
      repaint.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%-26s %10.2f %14.2f\n", qUtf8Printable(skin), median(apply), median(repaint));
  }
  return 0;
}
