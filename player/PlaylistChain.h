#pragma once
// The locators a stream has passed through since the user's one: a playlist (ASX,
// M3U, a generator answering with one) is followed to its first entry, but not back
// to a locator met before in the chain, nor deeper than a set number of playlists.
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

 private:
  int maxDepth_;
  int depth_ = 0;
  QStringList chain_;
};
