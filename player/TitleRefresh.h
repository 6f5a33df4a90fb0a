#pragma once
// Keeps the now-playing title of a stream as libVLC reports it, and fills the gap
// libVLC leaves: libVLC 3 drops a whole ICY title that is not valid UTF-8 and reports
// no title instead, so such a title is read over a side connection (IcyTitleProbe)
// and decoded as Windows-1251. A dropped title repeats with every metadata block, so
// a new probe waits for the refresh interval, except for the first one and one soon
// after a readable title. The probe sends the program's user agent, or the stream's own
// user agent and referrer when it names them. Runs on its owner's thread.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include "player/StreamHeaders.h"

class IcyTitleProbe;

class TitleRefresh : public QObject {
  Q_OBJECT
 public:
  TitleRefresh(int refreshMs, const QByteArray& userAgent, QObject* parent = nullptr);

  void restart(const StreamHeaders& headers);  // a new stream: its first dropped title is probed at once
  void cancel();                               // the stream stopped: a probe under way is dropped

  // libVLC's title report: `title` is null when libVLC has none. Before the input has
  // `started`, no title means none yet; after, a dropped one, read from `locator`.
  void reported(const char* title, bool started, const QUrl& locator);

  static constexpr int kShortestGapMs = 5000;

 Q_SIGNALS:
  void titleChanged(const QString& title);  // empty: the stream shows no title now

 private:
  void probe(bool justDropped, const QUrl& locator);
  void probed(const QByteArray& raw);

  int refreshMs_;
  QByteArray userAgent_;
  StreamHeaders headers_;  // the stream's own
  IcyTitleProbe* probe_;
  bool dropped_ = false;     // libVLC's last report was a dropped title
  QElapsedTimer lastProbe_;  // invalid until the stream's first probe
};
