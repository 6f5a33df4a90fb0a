#pragma once
// The program's one network policy, for every request it makes itself (directory
// answers, logos, click counts; libVLC and the title probe send the same name): each
// request names the program and its version, follows at most kMaxRedirects redirects
// and never from https down to http. Where a directory's content may lead (a logo) is
// the address rule of platform/PublicAddress.h.
//
// app/ makes the program's one manager with makeManager() and hands it to what uses
// it. A QNetworkAccessManager serves the thread that made it, so a thread that needs
// one of its own makes it here, under the same policy.
#include <QByteArray>

class QNetworkAccessManager;
class QObject;

namespace network {

inline constexpr int kMaxRedirects = 5;

// "Kvelora/<full version>", the program's HTTP product token.
QByteArray userAgent();

// A manager that gives every request the program's user agent (unless the request
// names its own), at most kMaxRedirects redirects, none to a less safe scheme. A
// request may still ask to see its redirects itself (QNetworkRequest::ManualRedirectPolicy).
QNetworkAccessManager* makeManager(QObject* parent);

}  // namespace network
