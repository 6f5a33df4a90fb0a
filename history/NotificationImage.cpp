/*
 * Turns a QImage into the image-data structure and marshals it to and from D-Bus field by field,
 * in the iiibiiay order.
 */
#include "history/NotificationImage.h"

#include <QDBusMetaType>

namespace history {

NotificationImage NotificationImage::from(const QImage& picture, int side) {
  // Converted first, so the bytes match the default 8 bits per sample, 4 channels and alpha.
  QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  if (rgba.width() > side || rgba.height() > side)
    rgba = rgba.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  NotificationImage image;
  image.width = rgba.width();
  image.height = rgba.height();
  image.rowStride = static_cast<int>(rgba.bytesPerLine());
  image.data = QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
  return image;
}

void NotificationImage::registerType() { qDBusRegisterMetaType<NotificationImage>(); }

QDBusArgument& operator<<(QDBusArgument& argument, const NotificationImage& image) {
  argument.beginStructure();
  // This order and the one in operator>> must both follow the structure's signature.
  argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample << image.channels
           << image.data;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotificationImage& image) {
  argument.beginStructure();
  argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample >>
      image.channels >> image.data;
  argument.endStructure();
  return argument;
}

}  // namespace history
