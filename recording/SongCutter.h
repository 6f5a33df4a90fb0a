#pragma once
// Splits a radio stream's audio, as the station sent it, into songs at frame
// boundaries, without decoding or re-encoding anything. The format is read from the
// bytes themselves (servers often name the wrong type): MP3 (MPEG audio frames: a sync
// word and a header giving the frame's length), AAC in ADTS frames (the header gives
// the length) or Ogg (pages). A title change marked between two feeds cuts the stream
// at the first frame boundary at or after that point, so every song starts on a whole
// frame and ends on one. Bytes that are no frame (junk, a tag, a lost sync) stay where
// they came, in the song being written, so nothing the station sent is lost.
//
// Ogg: the header pages of the logical stream (the pages that begin it and the ones
// with granule position 0 after them) are kept, and handed out with each piece, so
// that a file begun mid-stream plays on its own. A song starts only on a page that
// does not continue a packet. A new logical stream (a chained Ogg, as servers send at
// each song) replaces the headers and begins a song by itself; the title its comment
// header gives (OggComments) comes with the piece in which that header ends. Header
// pages are kept up to kMaxHeaderBytes: a stream that sends more has them passed on,
// not kept.
//
// A plain value: one thread at a time.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "player/OggComments.h"

namespace recording {

enum class AudioFormat { Unknown, Mp3, Aac, Ogg };

// The file name extension for a format, with its dot; empty for Unknown.
QString extensionOf(AudioFormat format);

// Stream bytes, in order. startsSong: the bytes begin a new song (a cut before them).
// Ogg: headers are the header pages in force where the piece begins, to write first
// when a file begins with this piece; empty when the piece begins with its own (a new
// logical stream) and for the other formats.
// marks: how many markCut() calls this start answers (several when titles changed
// more than once within a frame; 0 for an Ogg song that began a new logical stream).
// audio: the piece holds a frame of sound (not only Ogg header pages or junk).
// tagTitle: Ogg: the comment header of the logical stream ended in this piece and
// named this title; empty otherwise.
struct Piece {
  bool startsSong = false;
  int marks = 0;
  bool audio = false;
  QByteArray bytes;
  QByteArray headers;
  QString tagTitle;
};

class SongCutter {
 public:
  // Bytes held while the format is unknown, and the longest frame trusted; beyond the
  // first the stream is taken to be of no format the cutter knows.
  static constexpr qsizetype kSniffBytes = 64 * 1024;
  static constexpr qsizetype kMaxFrameBytes = 70 * 1024;     // an Ogg page is at most 65 307
  static constexpr qsizetype kMaxHeaderBytes = 1024 * 1024;  // Ogg header pages kept (cover art fits)

  // Takes more of the stream; returns what is ready, in order. Pieces end on whole
  // frames: the tail of a frame still arriving is held until it is complete.
  QList<Piece> feed(QByteArrayView bytes);
  // A title change at this point of the stream: the next frame starting here or later
  // begins a new song. Marks wait in order; those that fall before one frame make one cut.
  void markCut();
  // Everything held, as it is (the stream ended).
  QList<Piece> flush();

  AudioFormat format() const { return format_; }
  bool formatKnown() const { return format_ != AudioFormat::Unknown; }
  bool gaveUp() const { return gaveUp_; }  // no known format in the first kSniffBytes

 private:
  // The length of the frame starting at `at` in held_, 0 when none starts there, -1
  // when more bytes are needed to tell.
  qsizetype frameAt(qsizetype at) const;
  void sniff();
  void emitBytes(QList<Piece>& out, qsizetype from, qsizetype to, bool mayStartSong, bool beginsStream = false);
  // Ogg: takes note of the page at `at` (header pages, a new logical stream) before it goes out.
  void notePage(QList<Piece>& out, qsizetype at, qsizetype length);

  AudioFormat format_ = AudioFormat::Unknown;
  bool gaveUp_ = false;
  QByteArray held_;         // bytes not handed out yet
  qint64 heldOffset_ = 0;   // stream offset of held_[0]
  QList<qint64> cuts_;      // stream offsets of pending cuts, in order
  bool synced_ = false;     // the last frame was whole and the next one is expected at once
  bool audioSeen_ = false;  // Ogg: an audio page went out since the last header pages
  QByteArray headers_;      // Ogg header pages
  bool collectingHeaders_ = false;
  ogg::OggComments comments_;  // the title of the logical stream whose headers pass
};

}  // namespace recording
