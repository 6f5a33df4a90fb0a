#pragma once
// The "Будильник" page of the stations window: the alarm's time, its repeat (once,
// daily, on weekdays), its station (from the favourites or the channel lists), its own
// volume and its rise time, and the answers to a ringing alarm (stop, snooze for 9
// minutes). "Застосувати" arms the alarm with what the page shows and hands the setting
// on through settingChanged() to be kept. GUI thread.
#include <QList>
#include <QWidget>

#include "stations/Favourites.h"
#include "timers/Alarm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;
struct Catalogue;

class AlarmPage : public QWidget {
  Q_OBJECT
 public:
  AlarmPage(Alarm& alarm, QWidget* parent);

  QCheckBox* onBox;           // "Будильник увімкнено"
  QTimeEdit* timeBox;         // the time
  QComboBox* repeatBox;       // once, daily, weekdays
  QComboBox* stationBox;      // the station
  QSpinBox* levelBox;         // the alarm's own volume
  QSpinBox* riseBox;          // rise time, in seconds
  QPushButton* applyButton;   // "Застосувати"
  QPushButton* stopButton;    // "Вимкнути"
  QPushButton* snoozeButton;  // "Відкласти на 9 хв"
  QLabel* status;             // what the alarm does now

  // The stations to choose from: the favourites first, then the radio and TV lists.
  void setStations(const QList<stations::Favourite>& favourites, const Catalogue& catalogue);
  // Fills the page from the alarm's setting.
  void showSetting();
  AlarmSetting edited() const;  // the setting as the page shows it

  static QString stateText(const Alarm& alarm);

 Q_SIGNALS:
  void settingChanged(const AlarmSetting& setting);

 private:
  void apply();
  void refresh();
  void selectStation(const AlarmSetting& setting);

  Alarm& alarm_;
};
