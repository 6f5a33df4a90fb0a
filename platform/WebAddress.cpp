/*
 * Checks that a text is an absolute http or https address with a host, and returns it as a URL or
 * throws KveloraError.
 */
#include "platform/WebAddress.h"

#include "platform/Error.h"

bool isWebScheme(const QString& scheme) { return scheme == QLatin1String("http") || scheme == QLatin1String("https"); }

QUrl webAddressOf(const QString& url) {
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || address.isRelative() || !isWebScheme(address.scheme()) || address.host().isEmpty())
    throw KveloraError(QStringLiteral("Invalid address: ") + url);
  return address;
}
