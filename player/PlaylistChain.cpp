/*
 * Tracks the locators a stream has passed through: startAt begins a new chain, and follow checks
 * for a loop before the depth limit, adding each accepted entry to the chain.
 */
#include "player/PlaylistChain.h"

#include <QUrl>

void PlaylistChain::startAt(const QString& locator) {
  depth_ = 0;
  chain_ = QStringList{locator};
}

PlaylistChain::Step PlaylistChain::follow(const QString& entry) {
  // An exact string match: with a chain of A and B, the entry A gives Loop.
  if (chain_.contains(entry)) return Step::Loop;
  // depth_ counts entries after the user's locator: with maxDepth 10, the tenth entry is followed
  // and the eleventh gives TooDeep.
  if (depth_ + 1 > maxDepth_) return Step::TooDeep;
  ++depth_;
  chain_.append(entry);
  return Step::Follow;
}

bool PlaylistChain::isNetworkStream(const QString& locator) {
  static const QStringList schemes{QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("mms"),
                                   QStringLiteral("mmsh"),  QStringLiteral("mmst"),  QStringLiteral("mmsu"),
                                   QStringLiteral("rtsp"),  QStringLiteral("rtmp"),  QStringLiteral("rtmps"),
                                   QStringLiteral("rtmpt"), QStringLiteral("icyx")};
  const QUrl url(locator);
  // A host is also required, so a scheme alone does not count; the scheme is compared without
  // case.
  return url.isValid() && !url.host().isEmpty() && schemes.contains(url.scheme().toLower());
}

bool PlaylistChain::mayName(const QString& playlist, const QString& entry) {
  // A local playlist may name anything; one fetched over the network may name only network
  // streams.
  return !isNetworkStream(playlist) || isNetworkStream(entry);
}
