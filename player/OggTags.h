#pragma once
// The song titles an Ogg radio names in its own stream: each song is a new logical
// stream, and its comment header gives the artist and title (OggComments). Takes the
// audio as the reader passes it, in pieces of any size, splits it into pages and
// hands back each new song's title. A stream that does not begin with an Ogg page is
// not looked at again, so MP3 and AAC cost one comparison.
//
// From the network: a page is held only up to the largest an Ogg page can be, and
// bytes that are no page are skipped up to the next capture pattern.
//
// A plain value: one thread at a time (the reader's).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

#include "player/OggComments.h"

namespace ogg {

class OggTags {
 public:
  static constexpr qsizetype kMaxPageBytes = 27 + 255 + 255 * 255;  // 65 307

  // The next audio bytes; `named` gets the title of each logical stream whose comment
  // header ends in them (empty when the header names none).
  void feed(QByteArrayView bytes, const std::function<void(const QString&)>& named);

 private:
  enum class Kind { Unknown, Ogg, Other };
  Kind kind_ = Kind::Unknown;
  QByteArray held_;         // the page under way
  bool lastBegan_ = false;  // the last page began a logical stream
  OggComments comments_;
};

}  // namespace ogg
