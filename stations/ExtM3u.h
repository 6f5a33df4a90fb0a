#pragma once
// Extended M3U playlists ("#EXTM3U", then "#EXTINF:-1 key="value" …,Name", any
// "#EXTVLCOPT:key=value" lines, and the address), as iptv-org publishes its TV
// playlists and as the favourites file is kept. Pure functions: callable from any thread.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace stations {

struct M3uEntry {
  QString name;                        // the text after the #EXTINF line's first comma outside quotes
  QString url;                         // the address line, trimmed
  QHash<QString, QString> attributes;  // tvg-id, tvg-logo, group-title…
  QHash<QString, QString> options{};   // "#EXTVLCOPT:key=value" lines before the address: http-user-agent…

  friend bool operator==(const M3uEntry&, const M3uEntry&) = default;
};

// The entries of an M3U playlist, at most maxEntries of them. Tolerant: CR LF or LF,
// a UTF-8 byte order mark, invalid UTF-8 (each bad sequence becomes U+FFFD), no
// #EXTM3U header, "#EXTGRP:" as the group title, "#EXTVLCOPT:" lines as options (keys
// in lower case, at most kMaxOptions an entry, the last of a key wins), other comment
// lines skipped.
// Nothing (std::nullopt) when the bytes are not an M3U playlist at all: empty, holding
// NUL bytes, or without the #EXTM3U header and with a line that is neither a comment
// nor an absolute address ("scheme://…") — an HTML page or JSON, say.
inline constexpr int kMaxOptions = 16;
std::optional<QList<M3uEntry>> parseM3u(const QByteArray& bytes, int maxEntries);

// "#EXTM3U", then for each entry "#EXTINF:-1 key="value" …,name", its options as
// "#EXTVLCOPT:key=value" lines and the address, in UTF-8 with LF line ends. Attributes
// and options are written sorted by key; keys that are not [A-Za-z0-9_-]+ are left out. Line breaks in any field become
// spaces and a double quote in a value becomes a single one, so no field can break the file's lines.
QByteArray writeM3u(const QList<M3uEntry>& entries);

}  // namespace stations
