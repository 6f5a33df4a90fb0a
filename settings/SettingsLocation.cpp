#include "settings/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString defaultSettingsFolder() {
#ifdef KVELORA_SYSTEM_INSTALL
  // A system program folder is not writable by the user; keep the files per user.
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules ask.
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = base + QStringLiteral("/kvelora/");
  QDir().mkpath(folder);
  return folder;
#else
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const QString path = exe.isEmpty() ? QCoreApplication::applicationFilePath() : exe;
  return path.left(path.lastIndexOf(u'/') + 1);
#endif
}

QString defaultDataFolder() {
#ifdef KVELORA_SYSTEM_INSTALL
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  const QString folder = base + QStringLiteral("/kvelora/");
  QDir().mkpath(folder);
  return folder;
#else
  return defaultSettingsFolder();
#endif
}
