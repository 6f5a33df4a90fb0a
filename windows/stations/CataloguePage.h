#pragma once
// The "Каталог" page of the stations window: radio stations from the Radio Browser
// directory and TV channels from a country playlist, searched as the user types.
// Nothing touches the network until the page is first shown. While a directory
// answers, a busy sign turns; a directory that cannot be reached gives a message,
// with the last results it gave, and their age, when there are any. GUI thread.
#include <QTimer>
#include <QWidget>

#include <functional>

#include "player/StreamHeaders.h"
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

 Q_SIGNALS:
  void play(const QString& name, const QString& url, const StreamHeaders& headers);
  void addFavourite(const stations::Favourite& favourite);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void search();
  void showResult(const DirectoryResult& result);
  void showTv();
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
};
