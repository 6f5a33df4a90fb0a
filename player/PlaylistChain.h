#pragma once
// The locators a stream has passed through since the user's one: a playlist (ASX,
// M3U, a generator answering with one) is followed to its first entry, but not back
// to a locator met before in the chain, nor deeper than a set number of playlists.
// A playlist that came over the network may name only network streams: never a local
// file, a share (smb:) or another local-only scheme. Plain value; any one thread.
#include <QString>
#include <QStringList>

class PlaylistChain {
 public:
  explicit PlaylistChain(int maxDepth) : maxDepth_(maxDepth) {}

  enum class Step { Follow, Loop, TooDeep };

  // The user's locator heads a new chain.
  void startAt(const QString& locator);
  // A playlist names `entry`: whether to follow it. A followed entry joins the chain.
  Step follow(const QString& entry);

  // Whether the playlist at `playlist` may name `entry` (both libVLC locators): a
  // playlist fetched over the network only network streams; a local one anything.
  static bool mayName(const QString& playlist, const QString& entry);
  // http, https, mms, mmsh, mmst, mmsu, rtsp, rtmp and kin, with a host.
  static bool isNetworkStream(const QString& locator);

 private:
  int maxDepth_;
  int depth_ = 0;
  QStringList chain_;
};
