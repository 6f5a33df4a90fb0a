#pragma once
// The addresses a web browser component may load: http and https, absolute, with a host.
#include <QString>
#include <QUrl>

bool isWebScheme(const QString& scheme);
// The address as a URL; any other address throws KveloraError.
QUrl webAddressOf(const QString& url);
