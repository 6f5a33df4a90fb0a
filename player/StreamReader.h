#pragma once
// Reads one internet radio stream over HTTP or HTTPS with one connection of its own,
// so that libVLC plays the audio from memory (StreamPipe) and the program sees the raw
// bytes and the raw ICY titles at the moment they pass. It asks for ICY metadata,
// strips it from the audio, and follows redirections by hand (at most kMaxRedirects,
// never from https to http).
//
// The answer decides: radio audio (MP3, AAC, Ogg) is accepted and read on; a missing
// stream, a refused connection, a server error or a redirection loop is a failure with
// its cause; anything else (a playlist, a page, video) is declined, and libVLC opens
// the locator itself. Lives on the player engine's thread; never blocks it.
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

#include "player/IcyStream.h"
#include "player/OggTags.h"
#include "player/PlayerStatus.h"
#include "player/StreamHeaders.h"

class QTcpSocket;
class StreamPipe;

class StreamReader : public QObject {
  Q_OBJECT
 public:
  explicit StreamReader(QObject* parent = nullptr);
  ~StreamReader() override;

  // Whether a locator is one the reader tries: http or https, and not named as a
  // playlist, a page or video by its extension (those go to libVLC at once).
  static bool mayRead(const QUrl& url);

  // Opens a locator; whatever was open is closed first.
  void open(const QUrl& url, const StreamHeaders& headers);
  void close();  // the connection and the pipe dropped; no signal follows

  std::shared_ptr<StreamPipe> pipe() const { return pipe_; }
  QUrl url() const { return url_; }  // the last hop's locator

  static constexpr int kMaxRedirects = 5;

 Q_SIGNALS:
  // One of the next three, once per open().
  void accepted();  // radio audio: the pipe fills from now on
  void declined();  // not a radio stream: libVLC should open the locator itself
  void failed(FailureCause cause);

  // After accepted(), in stream order.
  void audioRead(const QByteArray& bytes);
  void titleRead(const QByteArray& rawTitle);  // a change of title; empty: the station shows none now
  // An Ogg stream's new song, named by its own comments (UTF-8; empty: it names none).
  void tagTitleRead(const QString& title);

 private:
  void connectTo(const QUrl& url);
  void sendRequest();
  void readSome();
  void readHead();
  void readBody();
  void socketFailed();
  void ended();
  void dropSocket();
  void settle();  // no more signals of the open() that is under way
  void passAudio(QByteArrayView audio);
  void passTitle(const QByteArray& raw);

  enum class Stage { Idle, Head, Body, Ending, Done };

  StreamHeaders headers_;
  QUrl url_;
  QSet<QUrl> visited_;
  QTcpSocket* socket_ = nullptr;
  Stage stage_ = Stage::Idle;
  QByteArray head_;
  std::optional<icy::IcyDemux> demux_;
  std::shared_ptr<StreamPipe> pipe_;
  QByteArray pending_;  // audio that did not fit the pipe yet
  QByteArray lastTitle_;
  ogg::OggTags tags_;
  bool titleSeen_ = false;
};
