#include "player/PlaylistChain.h"

void PlaylistChain::startAt(const QString& locator) {
  depth_ = 0;
  chain_ = QStringList{locator};
}

PlaylistChain::Step PlaylistChain::follow(const QString& entry) {
  if (chain_.contains(entry)) return Step::Loop;
  if (depth_ + 1 > maxDepth_) return Step::TooDeep;
  ++depth_;
  chain_.append(entry);
  return Step::Follow;
}
