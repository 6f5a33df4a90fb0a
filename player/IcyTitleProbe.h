#pragma once
// Reads a stream's current ICY title over one short connection of its own.
//
// libVLC 3 drops an ICY title that is not valid UTF-8 and keeps none of its bytes, so
// when it reports a dropped title the engine asks this probe: it requests the same
// address with "Icy-MetaData: 1", skips the audio up to the first metadata block,
// takes StreamTitle from it and closes. It follows a few redirects and is bounded in
// time and bytes. It runs on its owner's thread without blocking it.
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

class IcyTitleProbe : public QObject {
  Q_OBJECT
 public:
  explicit IcyTitleProbe(QObject* parent = nullptr);
  ~IcyTitleProbe() override;

  // Starts reading the title of an http:// stream, sending the user agent and, when not
  // empty, the referrer (both plain header values: the caller checks them); a probe in
  // progress is cancelled. False, and no finished(), for any other address.
  bool start(const QUrl& url, const QByteArray& userAgent, const QByteArray& referrer = QByteArray());
  void cancel();  // no finished() follows
  bool running() const { return socket_ != nullptr; }

  // The StreamTitle bytes of one metadata block, quotes removed; empty when there are none.
  static QByteArray streamTitle(const QByteArray& metadata);

  static constexpr int kTimeoutMs = 5000;
  static constexpr int kMaxHeaderBytes = 16 * 1024;
  static constexpr int kMaxMetaInterval = 128 * 1024;
  static constexpr int kMaxRedirects = 3;

 Q_SIGNALS:
  // Once per start() that is not cancelled: the raw title, empty when the server sent
  // none, answered without ICY metadata, or could not be read in time.
  void finished(const QByteArray& rawTitle);

 private:
  void connectTo(const QUrl& url);
  void sendRequest();
  void readSome();
  bool readHeaders();  // false when the probe has finished
  void finish(const QByteArray& rawTitle);
  void dropSocket();

  enum class Stage { Headers, Audio, MetaLength, Meta };

  QUrl url_;
  QByteArray userAgent_;
  QByteArray referrer_;
  QTcpSocket* socket_ = nullptr;
  QTimer deadline_;
  Stage stage_ = Stage::Headers;
  QByteArray buffer_;
  qint64 audioLeft_ = 0;
  int metaLength_ = 0;
  int redirects_ = 0;
};
