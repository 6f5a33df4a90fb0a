#pragma once
// The title an Ogg logical stream gives in its comment header, read from the stream's
// pages as they pass. Ogg radio sends no titles of its own beside the audio: a new
// song is a new logical stream, and its comment header (Vorbis: the "\x03vorbis"
// packet; Opus: "OpusTags") names it in TITLE and ARTIST fields, UTF-8 by the
// format's rule.
//
// Everything here comes from the network: the comment packet is gathered only up to
// kMaxCommentBytes, at most kMaxComments fields are looked at, each length is checked
// against the bytes that are there, and a value is cut at kMaxValueBytes. A packet
// that breaks these rules names nothing. What the title may hold is its user's affair
// (a file name, a status line).
//
// A plain value: one thread at a time.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ogg {

// The title a comment packet gives: "ARTIST - TITLE", TITLE or ARTIST alone, empty
// when it names none or is no well-formed Vorbis or Opus comment packet.
QString titleFromComments(QByteArrayView packet);

class OggComments {
 public:
  static constexpr qsizetype kMaxCommentBytes = 512 * 1024;
  static constexpr int kMaxComments = 1000;
  static constexpr qsizetype kMaxValueBytes = 1024;

  // A new group of logical streams begins (its first page begins a stream).
  void reset();
  // One whole page, in stream order. True when it completed the comment packet of the
  // group's first Vorbis or Opus stream; title() then holds what it names.
  bool page(QByteArrayView page);
  QString title() const { return title_; }

 private:
  enum class State { Waiting, Gathering, Done };
  State state_ = State::Waiting;
  quint32 serial_ = 0;
  int packet_ = 0;      // index of the packet being gathered in the stream
  QByteArray comment_;  // the comment packet so far
  QString title_;
};

}  // namespace ogg
