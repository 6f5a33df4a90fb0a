/*
 * Follows one chosen built-in row through phases: its own address, a kept match, a directory
 * lookup, a found station, then done. rowChosen starts a choice and may return a kept match to
 * play at once. Each player status change either drops the choice when another address plays,
 * closes it once the stream plays, or hands a failure to failed, which picks the next step. Lookup
 * answers reach lookupFinished, which either plays a match through playMatch or gives up with
 * noMatch. A directory match is stored only after it reaches Playing, and a kept one is forgotten
 * when it fails other than by ending.
 */
#include "windows/DirectoryFallback.h"

#include "platform/Log.h"
#include "player/MediaPlayer.h"
#include "stations/RowMatches.h"

namespace {

// The failures that say the row's own address is gone, not that its stream misbehaves.
bool addressGone(FailureCause cause) {
  return cause == FailureCause::NotFound || cause == FailureCause::Refused || cause == FailureCause::NoAnswer;
}

}  // namespace

DirectoryFallback::DirectoryFallback(MediaPlayer* player, std::function<stations::StationSources(QObject*)> makeSources,
                                     const QString& keptFile, QObject* parent)
    : QObject(parent),
      player_(player),
      lookup_(new RowLookup(std::move(makeSources), this)),
      kept_(new RowMatches(keptFile, this)) {
  connect(player_, &MediaPlayer::StatusChange, this, &DirectoryFallback::statusChanged);
  connect(lookup_, &RowLookup::finished, this, &DirectoryFallback::lookupFinished);
}

DirectoryFallback::~DirectoryFallback() = default;

QString DirectoryFallback::listName() const {
  return choice_.list == List::radio ? QStringLiteral("radio") : QStringLiteral("tv");
}

std::optional<Station> DirectoryFallback::rowChosen(List list, const QString& label, const QString& target) {
  // Cancels any lookup for an earlier choice and resets every field, failedKept included.
  lookup_->cancel();
  choice_ = Choice{};
  choice_.list = list;
  choice_.label = label;
  choice_.target = target;
  // playing starts as the row's own address, so statusChanged can tell whether the player still
  // plays this row.
  choice_.playing = target;
  choice_.phase = Phase::ownAddress;
  const std::optional<Station> kept = kept_->find(listName(), label, target);
  if (!kept) return std::nullopt;
  choice_.playing = kept->url;
  choice_.station = *kept;
  choice_.phase = Phase::kept;
  // Only stations with an id have their plays counted.
  if (!kept->id.isEmpty()) lookup_->countPlay(kept->id);
  return kept;
}

void DirectoryFallback::statusChanged() {
  // A choice that has not started or is finished ignores the player.
  if (choice_.phase == Phase::none || choice_.phase == Phase::done) return;
  if (player_->URL() != choice_.playing) {  // something else plays now
    lookup_->cancel();
    choice_ = Choice{};
    return;
  }
  const PlayerStatus status = player_->state();
  if (status.state == PlayerState::Playing) {
    // Only a directory match that reached Playing is stored. While lookingUp the phase stays, so
    // the pending answer is still taken.
    if (choice_.phase == Phase::found) kept_->keep(listName(), choice_.label, choice_.target, choice_.station);
    if (choice_.phase != Phase::lookingUp) choice_.phase = Phase::done;
  } else if (status.state == PlayerState::Failed) {
    failed();
  }
}

void DirectoryFallback::failed() {
  const FailureCause cause = player_->state().cause;
  switch (choice_.phase) {
    case Phase::ownAddress:
      // Any other failure means the stream itself misbehaves, so no fallback is tried.
      if (!addressGone(cause)) {
        choice_.phase = Phase::done;
      } else if (const std::optional<Station> kept = kept_->find(listName(), choice_.label, choice_.target)) {
        // The kept matches were read after the row was chosen.
        if (!kept->id.isEmpty()) lookup_->countPlay(kept->id);
        // The kept matches are searched again here because they may have been read only after
        // rowChosen.
        play(*kept, Phase::kept);
      } else {
        lookUp();
      }
      return;
    case Phase::kept:
      if (cause == FailureCause::Ended) {  // it played, then the server closed it
        choice_.phase = Phase::done;
        return;
      }
      qCInfo(stationsLog) << "the kept match of" << choice_.label << "failed:" << choice_.playing;
      kept_->forget(listName(), choice_.label, choice_.target);
      // Recorded so a directory answer with this same address is not played.
      choice_.failedKept = choice_.playing;
      lookUp();
      return;
    case Phase::found:  // the directory's station failed too: the error stands
    case Phase::lookingUp:
    case Phase::none:
    case Phase::done: choice_.phase = Phase::done; return;
  }
}

void DirectoryFallback::lookUp() {
  choice_.phase = Phase::lookingUp;
  lookup_->find(choice_.list == List::radio ? stations::NameSource::radioDirectory : stations::NameSource::tvPlaylist,
                choice_.label);
}

void DirectoryFallback::lookupFinished(RowLookup::Outcome outcome, const Station& station) {
  // An answer that arrives after the choice moved on or was reset is dropped.
  if (choice_.phase != Phase::lookingUp) return;
  if (player_->URL() != choice_.playing) {
    choice_ = Choice{};
    return;
  }
  if (outcome == RowLookup::Outcome::match && station.url != choice_.failedKept) {
    if (!station.id.isEmpty()) lookup_->countPlay(station.id);
    play(station, Phase::found);
    return;
  }
  // A directoryDown outcome gives no answer about the station, so noMatch is not emitted for it.
  choice_.phase = Phase::done;
  // The same stream that just failed is no better than none.
  if (outcome != RowLookup::Outcome::directoryDown) Q_EMIT noMatch(choice_.playing);
}

void DirectoryFallback::play(const Station& station, Phase phase) {
  // playing is set before the signal, so the status changes from the new address match the choice
  // and are not taken as another stream.
  choice_.playing = station.url;
  choice_.station = station;
  choice_.phase = phase;
  Q_EMIT playMatch(choice_.label, station);
}
