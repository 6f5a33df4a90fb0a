#pragma once
// Checks an address before it reaches the player or the favourites: a network
// stream (http, https, mms, mmsh, rtsp), or a local media or playlist file given as a
// path or a file: address. A good address comes back in the one form the player and
// the settings file take: fully percent-encoded, so it survives the Windows-1251
// settings file unchanged. Anything else comes back with its kind of fault and what
// the fault concerns; the pages word it for the user. Every way into the favourites (the address page, the
// directory, an imported playlist, the favourites file itself) goes through these
// rules. Pure functions of their arguments and, for local files, of the disk: callable
// from any thread; checkAddress stats a local file, so lists of them are checked on a
// worker thread.
#include <QString>

namespace stations {

enum class AddressFault {
  none,
  empty,               // nothing typed
  controlCharacters,   // a control character or line break
  unsupportedScheme,   // javascript:, data:, smb:, ftp:…
  invalid,             // not a well-formed address, or no host
  invalidPath,         // a local path that is not absolute
  invalidFileAddress,  // a file: address that is not well formed
  remoteFile,          // file://otherhost/…: a file on another machine
  fileMissing,         // the local file is not there
  notAFile,            // a folder, FIFO, device or socket
  unreadable,          // the local file cannot be read
  tooLong,             // past kMaxAddressBytes in Windows-1251
};

struct CheckedAddress {
  QString address;                          // the address to play; empty when refused
  AddressFault fault = AddressFault::none;  // why it was refused
  QString subject{};                        // what the fault concerns: the text, the path or the scheme
  qsizetype bytes = 0;                      // for tooLong: how long the address is, in Windows-1251 bytes
  bool ok() const { return fault == AddressFault::none; }
};

// The longest address the start-up channel keeps, in Windows-1251 bytes.
inline constexpr int kMaxAddressBytes = 2047;

// Every rule: for a local file, that it is there and is a readable regular file.
CheckedAddress checkAddress(const QString& typed);

// The rules that need no disk: a local file is taken as it is named, there or not
// (a favourite on a disk that is not mounted now stays a favourite).
CheckedAddress checkAddressForm(const QString& typed);

// A local path (absolute, or starting with "~/") as a file: address; the home folder
// stands for "~".
bool looksLikeLocalPath(const QString& text);

}  // namespace stations
