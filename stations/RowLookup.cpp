/*
 * Runs one lookup at a time through the radio or TV client, made on first use, and a generation
 * counter turns every answer or deferred call of a cancelled lookup into a no-op. A radio lookup
 * tries the label's search texts one by one until one gives a confident match; a TV lookup reuses
 * a list fetched less than a day ago or loads a fresh one. Every path ends in finish(), which
 * cancels before it emits, so a second answer finds nothing waiting.
 */
#include "stations/RowLookup.h"

#include <QTimer>

#include "platform/Log.h"
#include "stations/LogoLoader.h"
#include "stations/RadioBrowser.h"
#include "stations/TvPlaylist.h"

using namespace stations;

RowLookup::RowLookup(std::function<StationSources(QObject*)> makeSources, QObject* parent)
    : QObject(parent), makeSources_(std::move(makeSources)) {}

RowLookup::~RowLookup() = default;

void RowLookup::makeSources() {
  // The clients are made once; later calls keep them, and with no factory nothing is made.
  if (sources_.radio || !makeSources_) return;
  sources_ = makeSources_(this);
  delete sources_.logos;  // a lookup shows no logos
  sources_.logos = nullptr;
  connect(sources_.radio, &RadioBrowser::finished, this, &RowLookup::radioAnswered);
  connect(sources_.tv, &TvPlaylist::finished, this, &RowLookup::tvAnswered);
}

void RowLookup::find(NameSource source, const QString& label) {
  cancel();
  makeSources();
  active_ = true;
  source_ = source;
  label_ = label;
  const quint64 generation = generation_;
  if (!sources_.radio || !sources_.tv) {
    // Deferred so that finished() never comes from inside find(); the captured generation drops
    // the call if another find() or cancel() came first.
    QTimer::singleShot(0, this, [this, generation] {
      if (generation == generation_) finish(Outcome::directoryDown);
    });
    return;
  }
  if (source == NameSource::radioDirectory) {
    texts_ = searchTexts(label);
    askRadio();
    return;
  }
  // A failed list is never reused, so after a failed load the next TV lookup loads again.
  const bool fresh = !tvList_.failed() && tvList_.fetchedAt.isValid() &&
                     tvList_.fetchedAt.secsTo(QDateTime::currentDateTimeUtc()) < kTvListLifeSecs;
  if (fresh) {
    QTimer::singleShot(0, this, [this, generation] {
      if (generation == generation_) choose(tvList_.stations);
    });
    return;
  }
  awaitingTv_ = true;
  sources_.tv->load();
}

void RowLookup::cancel() {
  ++generation_;
  active_ = false;
  awaitingRadio_ = false;
  awaitingTv_ = false;
  texts_.clear();
}

void RowLookup::countPlay(const QString& stationId) {
  makeSources();
  if (sources_.radio) sources_.radio->countClick(stationId);
}

void RowLookup::askRadio() {
  if (texts_.isEmpty()) {
    const quint64 generation = generation_;
    QTimer::singleShot(0, this, [this, generation] {
      if (generation == generation_) finish(Outcome::noMatch);
    });
    return;
  }
  awaitingRadio_ = true;
  sources_.radio->search(texts_.takeFirst(), false);
}

void RowLookup::radioAnswered(const DirectoryResult& result) {
  // std::exchange clears the flag, so an answer that comes after cancel(), or a second answer, is
  // ignored.
  if (!std::exchange(awaitingRadio_, false)) return;  // a search this lookup no longer waits for
  if (result.failed()) {
    finish(Outcome::directoryDown);
    return;
  }
  if (const std::optional<Station> match = chooseMatch(label_, result.stations, NameSource::radioDirectory)) {
    finish(Outcome::match, *match);
    return;
  }
  // This answer held no confident match, so the next search text is tried; once none is left,
  // askRadio() ends the lookup with noMatch.
  askRadio();
}

void RowLookup::tvAnswered(const DirectoryResult& result) {
  if (!std::exchange(awaitingTv_, false)) return;
  if (result.failed()) {
    finish(Outcome::directoryDown);  // the cached list may be old: nothing is known
    return;
  }
  tvList_ = result;
  choose(tvList_.stations);
}

void RowLookup::choose(const QList<Station>& stations) {
  const std::optional<Station> match = chooseMatch(label_, stations, NameSource::tvPlaylist);
  finish(match ? Outcome::match : Outcome::noMatch, match.value_or(Station{}));
}

void RowLookup::finish(Outcome outcome, const Station& station) {
  qCDebug(stationsLog) << "row lookup" << label_ << outcome << station.url;
  cancel();
  Q_EMIT finished(outcome, station);
}
