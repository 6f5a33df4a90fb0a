#pragma once
// Looks a built-in row's station up in the directories by the row's label: Radio
// Browser's stations in Ukraine for a radio row (searched by name, as its clients are
// asked to search), the TV playlist for a TV row. Only a confident match counts
// (stations/StationNameMatch.h). A GUI-thread object that never blocks it: the
// directory clients fetch, bound and parse off the GUI thread (stations/DirectoryQuery.h).
// Nothing touches the network, and the clients are not even made, until find() or
// countPlay() is called.
//
//   RowLookup lookup(services().makeStationSources);
//   connect(&lookup, &RowLookup::finished, this, [](RowLookup::Outcome outcome, const Station& station) { … });
//   lookup.find(stations::NameSource::radioDirectory, QStringLiteral("16. Хіт ФМ"));
#include <QObject>
#include <QStringList>
#include <functional>

#include "stations/Station.h"
#include "stations/StationNameMatch.h"
#include "stations/StationSources.h"

class RowLookup : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    match,          // the station: the same name, the most popular working one
    noMatch,        // the directory answered, and has no station of that name
    directoryDown,  // the directory could not be asked: nothing is known
  };
  Q_ENUM(Outcome)

  static constexpr qint64 kTvListLifeSecs = 24 * 3600;  // a TV list in hand this old is fetched again

  explicit RowLookup(std::function<stations::StationSources(QObject*)> makeSources, QObject* parent = nullptr);
  ~RowLookup() override;

  // Starts looking the label up; a lookup under way is cancelled. finished() follows,
  // never from inside this call.
  void find(stations::NameSource source, const QString& label);
  // Cancels the lookup under way: its finished() never comes.
  void cancel();
  bool isBusy() const { return active_; }
  // Tells Radio Browser one of its stations was played (its clients are asked to).
  void countPlay(const QString& stationId);

 Q_SIGNALS:
  void finished(RowLookup::Outcome outcome, const Station& station);

 private:
  void makeSources();
  void askRadio();
  void radioAnswered(const DirectoryResult& result);
  void tvAnswered(const DirectoryResult& result);
  void choose(const QList<Station>& stations);
  void finish(Outcome outcome, const Station& station = {});

  std::function<stations::StationSources(QObject*)> makeSources_;
  stations::StationSources sources_;
  stations::NameSource source_ = stations::NameSource::radioDirectory;
  QString label_;
  QStringList texts_;  // the radio searches still to ask
  bool active_ = false;
  bool awaitingRadio_ = false;
  bool awaitingTv_ = false;
  quint64 generation_ = 0;
  DirectoryResult tvList_;  // the last TV list the directory gave
};
