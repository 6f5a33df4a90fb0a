#pragma once
// What the player says over HTTP. StreamHeaders are the headers one stream asks for: a
// user agent and a referrer that its server insists on (a TV channel's playlist names
// them). The player hands them to libVLC as options of that stream's media only; a
// value that could carry more than one header value, or be read as another option, is
// never handed on. Everything else the player requests names Kvelora and its version.
// Plain values and pure functions: any thread.
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

struct StreamHeaders {
  QString userAgent;  // empty: the program's own
  QString referrer;   // empty: none

  bool isEmpty() const { return userAgent.isEmpty() && referrer.isEmpty(); }

  // ":http-user-agent=…" and ":http-referrer=…" for libvlc_media_add_option, one option
  // for each value that isSafeValue; each is one whole option, its name fixed here.
  QList<QByteArray> mediaOptions() const;

  // 1 to kMaxChars characters, each printable ASCII (0x20 to 0x7E): no line break, no
  // control character, nothing a header or an option list could split on.
  static bool isSafeValue(const QString& value);
  static constexpr int kMaxChars = 2048;

  friend bool operator==(const StreamHeaders&, const StreamHeaders&) = default;
};

Q_DECLARE_METATYPE(StreamHeaders)

namespace useragent {
// "Kvelora 1.3": the program's name for libVLC (sound servers show it).
QByteArray applicationName();
// "Kvelora/1.3.0.0 LibVLC/3.0.24": what every HTTP request of the player carries (the
// program's product token, platform/NetworkPolicy.h, then libVLC's), the
// title probe's included, unless a stream names its own. The LibVLC token stays for
// servers that expect one.
QByteArray http();
}  // namespace useragent
