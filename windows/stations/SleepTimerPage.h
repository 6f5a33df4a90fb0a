#pragma once
// The "Таймер сну" page of the stations window: the sleep timer set in minutes from now
// or for a clock time, its fade time, whether the program ends with it, and its
// countdown. Starting, extending by 15 minutes and cancelling act on the timer at once;
// the choices are handed on through settingChanged() to be kept. The countdown ticks
// once a second while the page is shown, and not otherwise. GUI thread.
#include <QWidget>

#include "timers/TimerSettings.h"

class Alarm;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTimer;
class SleepTimer;

class SleepTimerPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kExtendMinutes = 15;

  SleepTimerPage(SleepTimer& timer, const Alarm& alarm, QWidget* parent);

  QRadioButton* inMinutes;    // "Через, хвилин:"
  QSpinBox* minutesBox;       // minutes from now
  QRadioButton* atTime;       // "О годині:"
  QTimeEdit* timeBox;         // the clock time
  QSpinBox* fadeBox;          // fade, in seconds
  QCheckBox* quitBox;         // "Завершити програму"
  QLabel* quitWarning;        // while an alarm is set: the program will not end
  QPushButton* startButton;   // "Запустити"
  QPushButton* extendButton;  // "+15 хв"
  QPushButton* cancelButton;  // "Скасувати"
  QLabel* countdown;          // what the timer does now

  void setSetting(const SleepTimerSetting& setting);  // fills the page, sends nothing
  SleepTimerSetting setting() const;                  // as the page shows it

  // "Зупинка через 12:34 (о 23:30)." and the like.
  static QString stateText(const SleepTimer& timer);

 Q_SIGNALS:
  void settingChanged(const SleepTimerSetting& setting);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void start();
  void edited();
  void refresh();

  SleepTimer& timer_;
  const Alarm& alarm_;
  QTimer* tick_;
  bool filling_ = false;
};
