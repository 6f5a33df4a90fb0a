#pragma once
// Reading and writing the small files tests prepare and check.
#include <QByteArray>
#include <QString>

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);
// Replaces a file's contents with bytes (a failed open fails the test).
void putFile(const QString& path, const QByteArray& bytes);
// Replaces a file's contents with text in Windows-1251, as the settings files hold it.
void putSettingsFile(const QString& path, const QString& text);
