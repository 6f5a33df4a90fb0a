/*
 * Lays out the sleep timer's controls and ties them to a SleepTimer and an Alarm. Start, extend
 * and cancel call the timer directly. Edits to any control go through edited, which pushes the
 * fade time and the quit choice to the timer and emits settingChanged. setSetting fills the
 * controls with filling_ raised, so those edits emit nothing. refresh redraws the buttons, the
 * warning and the countdown on each timer or alarm change and on each one-second tick, and itself
 * decides whether the tick keeps running.
 */
#include "windows/stations/SleepTimerPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "timers/Alarm.h"
#include "timers/SleepTimer.h"

namespace {

// Sets the object name and the accessible name and returns the widget, so each control is made and
// named in one expression.
template <typename T>
T* named(T* widget, const char* objectName, const QString& accessibleName) {
  widget->setObjectName(QLatin1String(objectName));
  widget->setAccessibleName(accessibleName);
  return widget;
}

}  // namespace

SleepTimerPage::SleepTimerPage(SleepTimer& timer, const Alarm& alarm, QWidget* parent)
    : QWidget(parent), timer_(timer), alarm_(alarm), tick_(new QTimer(this)) {
  inMinutes = named(new QRadioButton(QStringLiteral("Через, &хвилин:"), this), "inMinutes",
                    QStringLiteral("Зупинити через задану кількість хвилин"));
  minutesBox = named(new QSpinBox(this), "minutesBox", QStringLiteral("Хвилин до зупинки"));
  // The minimum of 1 means a stored setting of 0 minutes is shown as 1, since setValue clamps to
  // the range.
  minutesBox->setRange(1, SleepTimer::kMaxMinutes);
  atTime = named(new QRadioButton(QStringLiteral("О &годині:"), this), "atTime",
                 QStringLiteral("Зупинити о заданій годині"));
  timeBox = named(new QTimeEdit(this), "timeBox", QStringLiteral("Година зупинки"));
  timeBox->setDisplayFormat(QStringLiteral("HH:mm"));
  // The group is exclusive, so checking one radio button unchecks the other.
  auto* choice = new QButtonGroup(this);
  choice->addButton(inMinutes);
  choice->addButton(atTime);

  auto* fadeCaption = new QLabel(QStringLiteral("&Згасання, секунд:"), this);
  fadeBox = named(new QSpinBox(this), "fadeBox", QStringLiteral("Тривалість згасання звуку, секунд"));
  fadeBox->setRange(SleepTimer::kMinFadeSeconds, SleepTimer::kMaxFadeSeconds);
  fadeCaption->setBuddy(fadeBox);
  quitBox = named(new QCheckBox(QStringLiteral("Завершити &програму після зупинки"), this), "quitBox",
                  QStringLiteral("Завершити програму після зупинки"));
  quitWarning =
      named(new QLabel(QStringLiteral("Увімкнено будильник: програма не завершиться, щоб він задзвонив."), this),
            "quitWarning", QStringLiteral("Попередження"));
  quitWarning->setWordWrap(true);

  startButton =
      named(new QPushButton(QStringLiteral("&Запустити"), this), "startButton", QStringLiteral("Запустити таймер сну"));
  extendButton = named(new QPushButton(QStringLiteral("+%1 хв").arg(kExtendMinutes), this), "extendButton",
                       QStringLiteral("Продовжити на %1 хвилин").arg(kExtendMinutes));
  cancelButton = named(new QPushButton(QStringLiteral("&Скасувати"), this), "cancelButton",
                       QStringLiteral("Скасувати таймер сну"));
  countdown = named(new QLabel(this), "countdown", QStringLiteral("Стан таймера сну"));
  countdown->setTextFormat(Qt::PlainText);

  auto* grid = new QGridLayout;
  grid->addWidget(inMinutes, 0, 0);
  grid->addWidget(minutesBox, 0, 1);
  grid->addWidget(atTime, 1, 0);
  grid->addWidget(timeBox, 1, 1);
  grid->addWidget(fadeCaption, 2, 0);
  grid->addWidget(fadeBox, 2, 1);
  // The empty third column takes the spare width, keeping the controls at their natural size on
  // the left.
  grid->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(startButton);
  buttons->addWidget(extendButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(quitBox);
  layout->addWidget(quitWarning);
  layout->addLayout(buttons);
  layout->addWidget(countdown);
  layout->addStretch(1);

  // 1000 ms, so the countdown, which shows seconds, moves once a second.
  tick_->setInterval(1000);
  connect(tick_, &QTimer::timeout, this, &SleepTimerPage::refresh);
  connect(startButton, &QPushButton::clicked, this, &SleepTimerPage::start);
  connect(extendButton, &QPushButton::clicked, this, [this] { timer_.extend(kExtendMinutes); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { timer_.cancel(); });
  connect(&timer_, &SleepTimer::changed, this, &SleepTimerPage::refresh);
  connect(&alarm_, &Alarm::changed, this, &SleepTimerPage::refresh);
  // inMinutes toggles whichever of the two buttons the user picks, so this one connection covers
  // both.
  connect(inMinutes, &QRadioButton::toggled, this, &SleepTimerPage::edited);
  connect(minutesBox, &QSpinBox::valueChanged, this, &SleepTimerPage::edited);
  connect(timeBox, &QTimeEdit::timeChanged, this, &SleepTimerPage::edited);
  connect(fadeBox, &QSpinBox::valueChanged, this, &SleepTimerPage::edited);
  connect(quitBox, &QCheckBox::toggled, this, &SleepTimerPage::edited);
  // The defaults fill the page and reach the timer without a settingChanged, since setSetting
  // raises filling_.
  setSetting(SleepTimerSetting{});
}

void SleepTimerPage::setSetting(const SleepTimerSetting& setting) {
  // Each setter below fires a signal bound to edited; filling_ keeps those from emitting
  // settingChanged with half-filled values.
  filling_ = true;
  minutesBox->setValue(setting.minutes);
  timeBox->setTime(setting.clockTime);
  (setting.byClock ? atTime : inMinutes)->setChecked(true);
  fadeBox->setValue(setting.fadeSeconds);
  quitBox->setChecked(setting.quitWhenDone);
  filling_ = false;
  // Sent here because edited was silenced while filling.
  timer_.setFadeSeconds(setting.fadeSeconds);
  timer_.setQuitWhenDone(setting.quitWhenDone);
  refresh();
}

SleepTimerSetting SleepTimerPage::setting() const {
  SleepTimerSetting setting;
  setting.minutes = minutesBox->value();
  setting.byClock = atTime->isChecked();
  setting.clockTime = timeBox->time();
  setting.fadeSeconds = fadeBox->value();
  setting.quitWhenDone = quitBox->isChecked();
  return setting;
}

void SleepTimerPage::edited() {
  // Nothing is sent while setSetting fills the page.
  if (filling_) return;
  const SleepTimerSetting now = setting();
  timer_.setFadeSeconds(now.fadeSeconds);
  timer_.setQuitWhenDone(now.quitWhenDone);
  refresh();
  // Emitted after the timer has the new values, so listeners receive what is already in effect.
  Q_EMIT settingChanged(now);
}

void SleepTimerPage::start() {
  // The checked radio button decides the mode. The other mode's value stays in its box but is not
  // used.
  if (atTime->isChecked())
    timer_.startAt(timeBox->time());
  else
    timer_.startIn(minutesBox->value());
}

QString SleepTimerPage::stateText(const SleepTimer& timer) {
  switch (timer.phase()) {
    case SleepTimer::Phase::Off: return QStringLiteral("Таймер сну вимкнено.");
    case SleepTimer::Phase::Fading: return QStringLiteral("Звук згасає, далі зупинка.");
    // Counting leaves the switch to build the line below; Off and Fading return fixed sentences.
    case SleepTimer::Phase::Counting: break;
  }
  // The remaining time comes from SleepTimer::leftText, and the end comes from endsAt, cut to
  // hours and minutes.
  return QStringLiteral("Зупинка через %1 (о %2).")
      .arg(SleepTimer::leftText(timer.secondsLeft()), timer.endsAt().time().toString(QStringLiteral("HH:mm")));
}

void SleepTimerPage::refresh() {
  const bool on = timer_.phase() != SleepTimer::Phase::Off;
  extendButton->setEnabled(on);
  cancelButton->setEnabled(on);
  // Shown only when the quit choice is ticked and the alarm is in a phase other than Off.
  quitWarning->setVisible(quitBox->isChecked() && alarm_.phase() != Alarm::Phase::Off);
  countdown->setText(stateText(timer_));
  // Ticks only while shown and counting.
  if (isVisible() && on)
    tick_->start();
  else
    tick_->stop();
}

void SleepTimerPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows the current state and restarts the tick if the timer counted while the page was hidden.
  refresh();
}

void SleepTimerPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Stops the countdown while the page is hidden; showEvent's refresh starts it again.
  tick_->stop();
}
