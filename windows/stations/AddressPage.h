#pragma once
// The "Адреса" page of the stations window: an address field that offers the recent
// addresses, a file chooser, "Грати" and "До обраного". A refused address shows why
// under the field, and nothing is played or stored. GUI thread.
#include <QWidget>

#include "player/NowPlaying.h"
#include "stations/Favourites.h"
#include "stations/RecentAddresses.h"

class QComboBox;
class QLabel;
class QPushButton;

class AddressPage : public QWidget {
  Q_OBJECT
 public:
  AddressPage(const QString& recentFile, QWidget* parent);

  QComboBox* addressBox;         // the address, with the recent ones to pick from
  QPushButton* chooseButton;     // "Файл…"
  QPushButton* playButton;       // "Грати"
  QPushButton* favouriteButton;  // "До обраного"
  QLabel* message;               // why an address was refused, or what happened

  // The name a station without one is shown under: the file's name, or the host and path.
  static QString nameFor(const QString& address);

 Q_SIGNALS:
  void play(const StationChoice& station);
  void addFavourite(const stations::Favourite& favourite);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QString checkedAddress();  // empty when refused, with the reason shown
  void playTyped();
  void favouriteTyped();
  void chooseFile();
  void showRecent();

  stations::RecentAddresses recent_;
};
