#pragma once
// Checks an address the user typed or picked before it reaches the player: a network
// stream (http, https, mms, mmsh, rtsp), or a local media or playlist file given as a
// path or a file: address. A good address comes back in the one form the player and
// the settings file take: fully percent-encoded, so it survives the Windows-1251
// settings file unchanged. Anything else comes back with a message for the user.
#include <QString>

namespace stations {

struct CheckedAddress {
  QString address;  // the address to play; empty when refused
  QString problem;  // why it was refused, for the user; empty when accepted
  bool ok() const { return problem.isEmpty(); }
};

// The longest address the start-up channel keeps, in Windows-1251 bytes.
inline constexpr int kMaxAddressBytes = 2047;

CheckedAddress checkAddress(const QString& typed);

// A local path (absolute, or starting with "~/") as a file: address; the home folder
// stands for "~".
bool looksLikeLocalPath(const QString& text);

}  // namespace stations
