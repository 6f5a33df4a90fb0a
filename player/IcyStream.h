#pragma once
// The two halves of reading an internet radio stream over HTTP, as plain parsing with
// no I/O: the answer's head (an HTTP status line, or SHOUTcast's "ICY 200 OK", and its
// headers), and the body, in which an ICY server puts a metadata block after every
// `icy-metaint` bytes of audio. IcyDemux takes the body in pieces of any size and
// gives the audio and the titles back in stream order, so a listener knows where in the
// audio each title starts. Everything is bounded: a head of at most kMaxHeadBytes, a
// metadata interval of at most kMaxMetaInterval, a block of at most 4080 bytes.
// Plain values: any thread, one thread at a time.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>

namespace icy {

constexpr qsizetype kMaxHeadBytes = 16 * 1024;
constexpr int kMaxMetaInterval = 512 * 1024;

struct ResponseHead {
  int code = 0;
  QByteArray contentType;   // lower case, parameters dropped
  int metaInterval = 0;     // 0: no ICY metadata
  QByteArray location;      // of a redirection
  bool icyHeaders = false;  // the server named itself a radio station (icy-* headers or an ICY status)
  qsizetype size = 0;       // bytes of the head, its blank line included
};

// The head at the start of `buffer` once it is complete; nullopt while more is needed.
// A head that is not HTTP at all comes back with code 0.
std::optional<ResponseHead> parseHead(const QByteArray& buffer);

// The StreamTitle bytes of one metadata block, quotes removed; empty when there are none.
QByteArray streamTitle(const QByteArray& metadata);

// Whether content of this type is radio audio the reader passes on (MP3, AAC, Ogg).
bool isRadioAudio(const ResponseHead& head);

class IcyDemux {
 public:
  using AudioSink = std::function<void(QByteArrayView audio)>;
  using TitleSink = std::function<void(const QByteArray& rawTitle)>;

  IcyDemux(int metaInterval, AudioSink audio, TitleSink title);

  void feed(QByteArrayView bytes);

 private:
  void finishBlock();

  int interval_;
  AudioSink audio_;
  TitleSink title_;
  enum class Stage { Audio, Length, Block } stage_ = Stage::Audio;
  qsizetype audioLeft_;
  qsizetype blockLength_ = 0;
  QByteArray block_;
};

}  // namespace icy
