/*
 * Turns a stream's own header values into libVLC options for its media alone, handing on only
 * those that isSafeValue accepts. It also builds the program's name and HTTP user agent from its
 * version and libVLC's.
 */
#include "player/StreamHeaders.h"

#include <vlc/vlc.h>

#include "platform/NetworkPolicy.h"
#include "platform/Version.h"

QList<QByteArray> StreamHeaders::mediaOptions() const {
  QList<QByteArray> options;
  if (isSafeValue(userAgent)) options.append(":http-user-agent=" + userAgent.toLatin1());
  if (isSafeValue(referrer)) options.append(":http-referrer=" + referrer.toLatin1());
  return options;
}

bool StreamHeaders::isSafeValue(const QString& value) {
  if (value.isEmpty() || value.size() > kMaxChars) return false;
  for (const QChar c : value) {
    // Since only ASCII passes, the toLatin1() calls in mediaOptions() convert each accepted value
    // exactly.
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  }
  return true;
}

namespace useragent {

QByteArray applicationName() { return "Kvelora " + version::shortText().toLatin1(); }

// libVLC's version reads "3.0.24 Vetinari": the number is its first word.
QByteArray http() { return network::userAgent() + " LibVLC/" + QByteArray(libvlc_get_version()).split(' ').first(); }

}  // namespace useragent
