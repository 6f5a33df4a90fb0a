#pragma once
// The "Запис за розкладом" group of the "Записи" page: the station (the one playing, or
// one of the favourites), the start date and time, the length in minutes,
// "Запланувати" and "Скасувати", and a line saying what is scheduled, what runs, or why
// a plan was refused. It plans through the schedule itself; the schedule's own messages
// (the switch, the end) show on the same line. GUI thread.
#include <QGroupBox>
#include <QList>

#include "player/NowPlaying.h"
#include "stations/Favourites.h"

class Clock;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSpinBox;
namespace recording {
class RecordingSchedule;
}

class ScheduleBox : public QGroupBox {
  Q_OBJECT
 public:
  static constexpr int kDefaultMinutes = 60;

  ScheduleBox(recording::RecordingSchedule& schedule, Clock& clock, QWidget* parent);

  QComboBox* stationBox;      // the station: the one playing first, then the favourites
  QDateTimeEdit* startBox;    // the start
  QSpinBox* minutesBox;       // the length, in minutes
  QPushButton* planButton;    // "Запланувати"
  QPushButton* cancelButton;  // "Скасувати"
  QLabel* status;             // what is scheduled, or why not

  // The stations to choose from: the one playing (when something plays), then the favourites.
  void setStations(const StationChoice& playing, const QList<stations::Favourite>& favourites);
  StationChoice chosenStation() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void plan();
  void refresh();
  void said(const QString& message);

  recording::RecordingSchedule& schedule_;
  Clock& clock_;
  QList<StationChoice> stations_;  // the rows of stationBox
  QString lastMessage_;            // the schedule's last word, shown under its state
};
