#pragma once
// The "Каталог" page of the stations window: radio stations from the Radio Browser
// directory and TV channels from a country playlist, searched as the user types.
// Nothing touches the network until the page is first shown. While a directory
// answers, a busy sign turns; a directory that cannot be reached gives a message,
// with the last results it gave, and their age, when there are any. The TV list is
// fetched again after a failure, when the page is next shown or after a pause that
// grows, and once it is a day old; the list in hand shows meanwhile. GUI thread.
#include <QTimer>
#include <QWidget>

#include <functional>

#include "player/NowPlaying.h"
#include "stations/Favourites.h"
#include "stations/Station.h"
#include "stations/StationSources.h"

class LogoLoader;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QRadioButton;
class RadioBrowser;
class StationListModel;
class TvPlaylist;

class CataloguePage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTypingPauseMs = 350;
  static constexpr int kTvRetryMs = 30 * 1000;          // the first pause before the TV list is asked again
  static constexpr int kMaxTvRetryMs = 30 * 60 * 1000;  // the pauses double up to this
  static constexpr qint64 kTvListLifeSecs = 24 * 3600;  // a list this old is fetched again

  // makeSources: the directory clients, made for the page (app/ makes them on the
  // program's network manager and the directories the user configured).
  CataloguePage(const std::function<stations::StationSources(QObject*)>& makeSources, QWidget* parent);

  QLineEdit* searchBox;          // search as one types
  QRadioButton* radioChoice;     // "Радіо"
  QRadioButton* tvChoice;        // "ТБ"
  QCheckBox* allCountries;       // "Усі країни" (radio)
  QProgressBar* busySign;        // turns while a directory answers
  QListView* results;            // the stations found
  QLabel* message;               // how many were found, or what went wrong
  QPushButton* playButton;       // "Грати"
  QPushButton* favouriteButton;  // "До обраного"

  StationListModel* model() const { return model_; }
  // Tells the directory a station of its was played from elsewhere (the favourites).
  void countPlay(const QString& stationId);
  // How a result's age reads: "5 хв тому", "3 год тому", "2 дн тому".
  static QString ageText(const QDateTime& fetchedAt, const QDateTime& now);
  // The first pause before a TV list that failed is asked for again (tests shorten it).
  void setTvRetryPause(int ms) { tvRetryFirstMs_ = tvRetryMs_ = ms; }

 Q_SIGNALS:
  void play(const StationChoice& station);
  void addFavourite(const stations::Favourite& favourite);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void search();
  void showResult(const DirectoryResult& result);
  void showTv();
  void tvArrived(const DirectoryResult& result);
  bool tvListOld() const;  // older than kTvListLifeSecs
  void refreshTv();        // asks for the TV list again where it failed or is old
  void playCurrent();
  void favouriteCurrent();
  const Station* current() const;

  RadioBrowser* radio_;
  TvPlaylist* tv_;
  LogoLoader* logos_;
  StationListModel* model_;
  QTimer typingPause_;
  bool started_ = false;
  bool tvAsked_ = false;
  DirectoryResult tvResult_;
  QTimer tvRetry_;
  int tvRetryFirstMs_ = kTvRetryMs;
  int tvRetryMs_ = kTvRetryMs;
};
