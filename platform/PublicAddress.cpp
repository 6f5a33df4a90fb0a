#include "platform/PublicAddress.h"

#include <array>

namespace address {
namespace {

struct Range4 {
  quint32 base;
  int bits;
};

// IPv4 ranges no public directory may send the program to.
constexpr std::array<Range4, 16> kNotPublic4{{
    {0x00000000, 8},   // 0/8: "this network", unspecified
    {0x0A000000, 8},   // 10/8: private
    {0x64400000, 10},  // 100.64/10: carrier-grade NAT
    {0x7F000000, 8},   // 127/8: loopback
    {0xA9FE0000, 16},  // 169.254/16: link-local
    {0xAC100000, 12},  // 172.16/12: private
    {0xC0000000, 24},  // 192.0.0/24: protocol assignments
    {0xC0000200, 24},  // 192.0.2/24: documentation
    {0xC0586300, 24},  // 192.88.99/24: old 6to4 relays
    {0xC0A80000, 16},  // 192.168/16: private
    {0xC6120000, 15},  // 198.18/15: benchmarking
    {0xC6336400, 24},  // 198.51.100/24: documentation
    {0xCB007100, 24},  // 203.0.113/24: documentation
    {0xE0000000, 4},   // 224/4: multicast
    {0xF0000000, 4},   // 240/4: reserved, and the broadcast address
    {0xFFFFFFFF, 32},  // 255.255.255.255 (inside 240/4; listed to be plain)
}};

bool inRange(quint32 ip, const Range4& range) {
  const quint32 mask = range.bits == 0 ? 0 : ~quint32{0} << (32 - range.bits);
  return (ip & mask) == (range.base & mask);
}

bool isPublic4(quint32 ip) {
  for (const Range4& range : kNotPublic4)
    if (inRange(ip, range)) return false;
  return true;
}

quint32 ip4At(const Q_IPV6ADDR& a, int at) {
  return quint32{a[at]} << 24 | quint32{a[at + 1]} << 16 | quint32{a[at + 2]} << 8 | quint32{a[at + 3]};
}

bool allZero(const Q_IPV6ADDR& a, int from, int to) {
  for (int i = from; i < to; ++i)
    if (a[i] != 0) return false;
  return true;
}

bool isPublic6(const Q_IPV6ADDR& a) {
  // ::/96 holds ::, ::1 and the old IPv4-compatible form; ::ffff:0:0/96 the mapped form.
  if (allZero(a, 0, 10) && a[10] == 0xff && a[11] == 0xff) return isPublic4(ip4At(a, 12));
  if (allZero(a, 0, 12)) return false;
  // 64:ff9b::/96: NAT64 of an IPv4 address; 64:ff9b:1::/48: local NAT64.
  if (a[0] == 0x00 && a[1] == 0x64 && a[2] == 0xff && a[3] == 0x9b) {
    if (allZero(a, 4, 12)) return isPublic4(ip4At(a, 12));
    return false;
  }
  // Only global unicast (2000::/3) is public; that leaves out fc00::/7, fe80::/10,
  // fec0::/10, ff00::/8 and the 100::/64 discard range.
  if ((a[0] & 0xe0) != 0x20) return false;
  if (a[0] == 0x20 && a[1] == 0x01 && a[2] == 0x0d && a[3] == 0xb8) return false;  // 2001:db8::/32: documentation
  if (a[0] == 0x20 && a[1] == 0x01 && a[2] == 0x00 && a[3] == 0x00) return false;  // 2001::/32: Teredo
  if (a[0] == 0x20 && a[1] == 0x02) return isPublic4(ip4At(a, 2));                 // 2002::/16: 6to4
  return true;
}

int portOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

}  // namespace

bool isPublic(const QHostAddress& address) {
  switch (address.protocol()) {
    case QAbstractSocket::IPv4Protocol: return isPublic4(address.toIPv4Address());
    case QAbstractSocket::IPv6Protocol: return isPublic6(address.toIPv6Address());
    default: return false;
  }
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.isValid() && b.isValid() && !a.host().isEmpty() &&
         a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool hasOriginIn(const QUrl& url, const QList<QUrl>& origins) {
  for (const QUrl& origin : origins)
    if (sameOrigin(url, origin)) return true;
  return false;
}

}  // namespace address
