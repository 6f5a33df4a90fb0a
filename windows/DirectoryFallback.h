#pragma once
// When a built-in radio or TV row's own address fails (not found, refused, no
// answer), finds the same station in the directories (stations/RowLookup.h) and asks
// the main window to play it as a station from the stations window plays. A match that
// played is kept (stations/RowMatches.h): the next choice of the row plays it at once.
// A kept match whose stream fails is forgotten and looked up again, once per choice.
//
// It follows the player: any other stream set meanwhile (another row, a station, the
// stop button) ends what it was doing for the row, and so does a new choice. While a
// lookup runs the player keeps its error; only a match changes what plays.
// GUI thread; never blocks it.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "stations/RowLookup.h"
#include "stations/Station.h"
#include "stations/StationSources.h"

class MediaPlayer;
class RowMatches;

class DirectoryFallback : public QObject {
  Q_OBJECT
 public:
  enum class List { radio, tv };

  // keptFile: where the matches are kept (stations::rowMatchesPath() in the program).
  DirectoryFallback(MediaPlayer* player, std::function<stations::StationSources(QObject*)> makeSources,
                    const QString& keptFile, QObject* parent = nullptr);
  ~DirectoryFallback() override;

  // A built-in row was chosen and its own address set. Ends anything under way for an
  // earlier choice; gives the kept match to play at once, if the row has one.
  std::optional<Station> rowChosen(List list, const QString& label, const QString& target);

  RowLookup* lookup() const { return lookup_; }
  RowMatches* kept() const { return kept_; }

 Q_SIGNALS:
  // Play this station for the row (its label names it).
  void playMatch(const QString& label, const Station& station);
  // The directory answered and has no such station: the error stands, and the user
  // may find the station in the catalogue. url: the address that failed.
  void noMatch(const QString& url);

 private:
  enum class Phase {
    none,
    ownAddress,  // the row's own address plays
    kept,        // the kept match plays
    lookingUp,   // the own address or the kept match failed; the directory is asked
    found,       // the directory's station plays
    done,        // nothing more to try for this choice
  };
  struct Choice {
    List list = List::radio;
    QString label;
    QString target;
    QString playing;  // the address set for the row now
    Station station;  // what plays for the row when it is not its own address
    Phase phase = Phase::none;
    QString failedKept;  // the kept address that failed, never played again for this choice
  };

  void statusChanged();
  void failed();
  void lookUp();
  void lookupFinished(RowLookup::Outcome outcome, const Station& station);
  void play(const Station& station, Phase phase);
  QString listName() const;

  MediaPlayer* player_;
  RowLookup* lookup_;
  RowMatches* kept_;
  Choice choice_;
};
