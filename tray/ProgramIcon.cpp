/*
 * Builds one icon from eight resource images, square sizes 16 to 256 pixels.
 */
#include "tray/ProgramIcon.h"

#include <QString>

QIcon programIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/kvelora_%1.png").arg(size), QSize(size, size));
  }
  return icon;
}
