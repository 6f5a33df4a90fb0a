// Saves a settings file over and over until it is killed, alternating between its
// content with a run of LENGTH "a" and the same content with that run all "b".
// The crash-safety test kills it at random moments. Both contents are made before
// the saves begin, so nearly all of the time goes into saving.
// Usage: ini_writer FILE LENGTH
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "settings/SafeFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ini_writer FILE LENGTH\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const int length = std::atoi(argv[2]);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 1;
  QByteArray contents[2] = {file.readAll(), {}};
  file.close();
  contents[0].replace(QByteArray(length, 'b'), QByteArray(length, 'a'));
  contents[1] = contents[0];
  contents[1].replace(QByteArray(length, 'a'), QByteArray(length, 'b'));

  std::puts("saving");
  std::fflush(stdout);
  for (unsigned i = 1;; ++i) {
    if (!safefile::write(path, contents[i % 2])) return 1;
  }
}
