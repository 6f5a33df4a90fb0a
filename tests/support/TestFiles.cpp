/*
 * Small file helpers for tests. fileBytes gives a marker instead of failing, putFile fails the
 * running test when the file cannot be opened, and putSettingsFile encodes the text to
 * Windows-1251 before writing it.
 */
#include "support/TestFiles.h"

#include <QFile>
#include <QtTest>

#include "platform/Cp1251.h"

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void putFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // QVERIFY returns from putFile on failure, so nothing is written after a failed open.
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void putSettingsFile(const QString& path, const QString& text) { putFile(path, cp1251::encode(text)); }
