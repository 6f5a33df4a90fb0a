#include "player/OggTags.h"

namespace ogg {

namespace {

constexpr qsizetype kHeadBytes = 27;
constexpr quint8 kBegins = 0x02;
const QByteArrayView kCapture("OggS");

}  // namespace

void OggTags::feed(QByteArrayView bytes, const std::function<void(const QString&)>& named) {
  if (kind_ == Kind::Other || bytes.isEmpty()) return;
  held_.append(bytes);
  if (kind_ == Kind::Unknown) {
    if (held_.size() < kCapture.size()) return;
    kind_ = held_.startsWith(kCapture) ? Kind::Ogg : Kind::Other;
    if (kind_ == Kind::Other) {
      held_ = QByteArray();
      return;
    }
  }
  qsizetype at = 0;
  while (true) {
    if (held_.size() - at < kCapture.size()) break;
    if (!QByteArrayView(held_).sliced(at).startsWith(kCapture)) {
      // Out of step: on to the next capture pattern, keeping a tail that may begin one.
      const qsizetype next = held_.indexOf(kCapture, at + 1);
      at = next < 0 ? held_.size() - (kCapture.size() - 1) : next;
      if (next < 0) break;
      continue;
    }
    if (held_.size() - at < kHeadBytes) break;
    const int segments = static_cast<quint8>(held_[at + 26]);
    if (held_.size() - at < kHeadBytes + segments) break;
    qsizetype size = kHeadBytes + segments;
    for (int i = 0; i < segments; ++i) size += static_cast<quint8>(held_[at + kHeadBytes + i]);
    if (held_.size() - at < size) break;
    const QByteArrayView page = QByteArrayView(held_).sliced(at, size);
    const bool begins = static_cast<quint8>(page[5]) & kBegins;
    if (begins && !lastBegan_) comments_.reset();  // a new group of logical streams: a new song
    lastBegan_ = begins;
    if (comments_.page(page)) named(comments_.title());
    at += size;
  }
  held_.remove(0, at);
  if (held_.size() > kMaxPageBytes) held_.clear();  // cannot be a page: start again at the next one
}

}  // namespace ogg
