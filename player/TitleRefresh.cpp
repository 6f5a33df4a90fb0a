/*
 * Turns libVLC's title reports into titleChanged signals, probing a started stream over a side
 * connection when its title is dropped. A report with a title, or one before start, cancels any
 * probe. A missing title clears the shown one once, then calls probe(), which skips while a probe
 * runs or the gap has not passed. probed() emits only while the title is still dropped.
 */
#include "player/TitleRefresh.h"

#include "player/IcyTitleProbe.h"
#include "player/PlayerStatus.h"

TitleRefresh::TitleRefresh(int refreshMs, const QByteArray& userAgent, QObject* parent)
    : QObject(parent), refreshMs_(refreshMs), userAgent_(userAgent), probe_(new IcyTitleProbe(this)) {
  connect(probe_, &IcyTitleProbe::finished, this, &TitleRefresh::probed);
}

void TitleRefresh::restart(const StreamHeaders& headers) {
  probe_->cancel();
  headers_ = headers;
  dropped_ = false;
  lastProbe_.invalidate();
}

void TitleRefresh::cancel() { probe_->cancel(); }

void TitleRefresh::reported(const char* title, bool started, const QUrl& locator) {
  if (title || !started) {
    dropped_ = false;
    probe_->cancel();
    Q_EMIT titleChanged(title ? decodeTitle(QByteArray(title)) : QString());
    return;
  }
  const bool justDropped = !dropped_;
  dropped_ = true;
  if (justDropped) Q_EMIT titleChanged(QString());  // the last readable title is out of date
  probe(justDropped, locator);
}

void TitleRefresh::probe(bool justDropped, const QUrl& locator) {
  if (probe_->running()) return;
  if (lastProbe_.isValid()) {
    // With refreshMs 30000, the first probe after a readable title comes at least 5000 ms after
    // the previous probe, and later ones at least 30000 ms after.
    const qint64 gap = justDropped ? qMin(kShortestGapMs, refreshMs_) : refreshMs_;
    if (lastProbe_.elapsed() < gap) return;
  }
  const QByteArray agent = StreamHeaders::isSafeValue(headers_.userAgent) ? headers_.userAgent.toLatin1() : userAgent_;
  const QByteArray referrer =
      StreamHeaders::isSafeValue(headers_.referrer) ? headers_.referrer.toLatin1() : QByteArray();
  if (probe_->start(locator, agent, referrer)) lastProbe_.start();
}

void TitleRefresh::probed(const QByteArray& raw) {
  const QString title = decodeTitle(raw);
  if (dropped_ && !title.isEmpty()) Q_EMIT titleChanged(title);
}
