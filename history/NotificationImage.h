#pragma once
// A picture as the desktop notification protocol carries it in the "image-data"
// hint: the D-Bus structure (iiibiiay) of width, height, row stride, alpha, bits per
// sample, channels and the RGBA bytes. Any thread.
#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QMetaType>

namespace history {

struct NotificationImage {
  int width = 0;
  int height = 0;
  int rowStride = 0;
  bool hasAlpha = true;
  int bitsPerSample = 8;
  int channels = 4;
  QByteArray data;

  // The picture scaled to fit within `side` pixels square, as RGBA bytes.
  static NotificationImage from(const QImage& picture, int side);
  // Registers the D-Bus type; call before the first use.
  static void registerType();
};

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image);

}  // namespace history

Q_DECLARE_METATYPE(history::NotificationImage)
