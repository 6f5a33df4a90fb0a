/*
 * Maps searches, the TV list and logo URLs to file names in the cache folder, and reads and writes
 * those files. saveBytes is the single write path: it creates the folder, writes through
 * QSaveFile, then starts CacheTrim's once-per-run trim. loadStations reads through loadBytes under
 * the response bound and passes each rebuilt station through cleanStation.
 */
#include "stations/DirectoryCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/Log.h"
#include "stations/CacheTrim.h"
#include "stations/DirectoryNetwork.h"
#include "stations/Sanitize.h"

namespace stations::cache {
namespace {

QString hashed(const QString& text) {
  // SHA-1 hex gives a 40-character ASCII name whatever the input text, so fromLatin1 loses
  // nothing.
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

QString folder() {
  const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored in favour of the home folder.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg + QStringLiteral("/kvelora"));
  return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.cache/kvelora"));
}

QString radioPath(const QString& query, bool allCountries) {
  // The newline keeps scope and text apart; " Rock " and "rock" in the same scope share one file,
  // while "UA" and "all" scopes never collide.
  const QString key = (allCountries ? QStringLiteral("all\n") : QStringLiteral("UA\n")) + query.trimmed().toLower();
  return folder() + QStringLiteral("/radio-") + hashed(key) + QStringLiteral(".json");
}

QString tvPath() { return folder() + QStringLiteral("/tv-ua.json"); }

QString logoPath(const QString& url) {
  return folder() + QStringLiteral("/logos/") + hashed(url) + QStringLiteral(".png");
}

bool saveBytes(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    qCDebug(stationsLog) << "cache not written" << path << file.errorString();
    return false;
  }
  // A write error is caught by commit(), which then discards the temporary file and leaves any old
  // file in place.
  file.write(bytes);
  if (!file.commit()) return false;
  trimOnceInBackground();  // once a run, now that the folder is in use
  return true;
}

std::optional<QByteArray> loadBytes(const QString& path, qint64 maxBytes) {
  const QFileInfo info(path);
  // Checking the size first rejects a large file without opening it; the bounded read below still
  // covers a file that grows between stat and read.
  if (!info.isFile() || info.size() > maxBytes) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the limit tells a file at the limit from one beyond it.
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) return std::nullopt;
  return bytes;
}

bool saveStations(const QString& path, const QList<Station>& stations, const QDateTime& fetchedAt) {
  QJsonArray list;
  for (const Station& s : stations) {
    list.append(QJsonObject{{QStringLiteral("name"), s.name},
                            {QStringLiteral("url"), s.url},
                            {QStringLiteral("tags"), s.tags},
                            {QStringLiteral("codec"), s.codec},
                            {QStringLiteral("bitrate"), s.bitrate},
                            {QStringLiteral("logo"), s.logo},
                            {QStringLiteral("id"), s.id},
                            {QStringLiteral("userAgent"), s.userAgent},
                            {QStringLiteral("referrer"), s.referrer}});
  }
  const QJsonObject root{{QStringLiteral("fetchedAt"), fetchedAt.toUTC().toString(Qt::ISODateWithMs)},
                         {QStringLiteral("stations"), list}};
  return saveBytes(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<DirectoryResult> loadStations(const QString& path) {
  const std::optional<QByteArray> bytes = loadBytes(path, kMaxResponseBytes);
  if (!bytes) return std::nullopt;
  // The decode and re-encode replaces invalid UTF-8 sequences, so the parser sees only well-formed
  // UTF-8.
  const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(*bytes).toUtf8());
  if (!document.isObject()) return std::nullopt;
  const QJsonObject root = document.object();
  DirectoryResult result;
  result.fromCache = true;
  result.fetchedAt = QDateTime::fromString(root.value(QStringLiteral("fetchedAt")).toString(), Qt::ISODateWithMs);
  if (!result.fetchedAt.isValid()) return std::nullopt;
  for (const QJsonValue& value : root.value(QStringLiteral("stations")).toArray()) {
    // The cap counts stations kept, so entries cleanStation rejects do not use it up.
    if (result.stations.size() >= kMaxStations) break;
    const QJsonObject o = value.toObject();
    Station raw;
    raw.name = o.value(QStringLiteral("name")).toString();
    raw.url = o.value(QStringLiteral("url")).toString();
    raw.tags = o.value(QStringLiteral("tags")).toString();
    raw.codec = o.value(QStringLiteral("codec")).toString();
    raw.bitrate = o.value(QStringLiteral("bitrate")).toInt();
    raw.logo = o.value(QStringLiteral("logo")).toString();
    raw.id = o.value(QStringLiteral("id")).toString();
    raw.userAgent = o.value(QStringLiteral("userAgent")).toString();
    raw.referrer = o.value(QStringLiteral("referrer")).toString();
    // Missing or mistyped fields read as empty strings or zero; cleanStation decides whether the
    // station survives.
    if (const std::optional<Station> station = cleanStation(raw)) result.stations.append(*station);
  }
  return result;
}

}  // namespace stations::cache
