#pragma once
// A live HLS channel for tests, with picture and sound: a master playlist
// (/tv/live.m3u8) naming one variant (/tv/variant.m3u8), a sliding window of three
// two-second MPEG-TS segments over the committed fixtures bars-hls-0.ts to
// bars-hls-3.ts (H.264 colour bars 176x144, a 440 Hz AAC tone), looped with a
// discontinuity at each loop. The window moves on one segment every two seconds, as a
// live channel's does. Served by an HttpServer on the test's thread, so the event loop
// must run (QTRY_*, QTest::qWait) for it to answer.
//
// A player fetches the master once and then only the variant: setMasterGone(true)
// makes a second opening of the channel meet 404 while a player already on it plays
// on, as a server that takes a channel off does.
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "support/HttpServer.h"

class QTimer;

class LiveHls : public QObject {
  Q_OBJECT
 public:
  explicit LiveHls(QObject* parent = nullptr);

  QString url() const;  // the master playlist
  HttpServer& server() { return server_; }
  void setMasterGone(bool gone);

 private:
  void advance();

  HttpServer server_;
  QByteArrayList segments_;
  QElapsedTimer clock_;
  QTimer* timer_;
  qint64 first_ = -1;  // the first segment in the window
};
