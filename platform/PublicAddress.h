#pragma once
// Which network addresses the program may reach on a stranger's say-so: an address a
// public directory names (a logo, a redirect) must be public, never this machine, the
// local network, the carrier's shared space or a multicast group. And which addresses
// count as one origin (scheme, host and port), for the directory servers the user set
// up, which are trusted wherever they are. Pure functions, any thread.
#include <QHostAddress>
#include <QList>
#include <QUrl>

namespace address {

// True for a globally routable unicast address. False for loopback, private
// (10/8, 172.16/12, 192.168/16), CGNAT (100.64/10), link-local, unique-local,
// unspecified, multicast, broadcast, documentation and reserved ranges, and for the
// IPv6 forms that carry such an IPv4 address (mapped, compatible, 6to4, NAT64).
bool isPublic(const QHostAddress& address);

// Scheme, host (in lower case) and port (the scheme's default when none is given)
// are equal.
bool sameOrigin(const QUrl& a, const QUrl& b);

// True when url's origin is one of origins.
bool hasOriginIn(const QUrl& url, const QList<QUrl>& origins);

}  // namespace address
