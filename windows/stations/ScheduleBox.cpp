/*
 * Builds the scheduled-recording group and keeps it in step with the schedule. The constructor
 * lays out the station, start, length and buttons, then listens to the schedule's changed and told
 * signals. setStations rebuilds the combo rows and stations_ together, so row i of stationBox is
 * stations_[i], and chosenStation reads them back by index. plan trims the start to the minute and
 * hands a ScheduledRecording to the schedule. A refused plan's error, like the schedule's own
 * messages, goes through said into lastMessage_, and refresh writes that message above the
 * schedule's description.
 */
#include "windows/stations/ScheduleBox.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "recording/RecordingSchedule.h"
#include "timers/Clock.h"

using recording::RecordingSchedule;
using recording::ScheduledRecording;

namespace {

// Sets the object name and the name screen readers use, and returns the widget so a control can be
// made and named in one expression.
template <typename T>
T* named(T* widget, const char* objectName, const QString& accessibleName) {
  widget->setObjectName(QLatin1String(objectName));
  widget->setAccessibleName(accessibleName);
  return widget;
}

// The buddy makes the label's & shortcut move focus to that control.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

ScheduleBox::ScheduleBox(RecordingSchedule& schedule, Clock& clock, QWidget* parent)
    : QGroupBox(QStringLiteral("Запис за розкладом"), parent), schedule_(schedule), clock_(clock) {
  setObjectName(QStringLiteral("scheduleBox"));
  stationBox = named(new QComboBox(this), "scheduleStationBox", QStringLiteral("Станція для запису за розкладом"));
  stationBox->setMinimumContentsLength(20);
  stationBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  startBox = named(new QDateTimeEdit(this), "scheduleStartBox", QStringLiteral("Початок запису"));
  startBox->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
  startBox->setCalendarPopup(true);
  minutesBox = named(new QSpinBox(this), "scheduleMinutesBox", QStringLiteral("Тривалість запису, хвилин"));
  // The upper bound comes from ScheduledRecording. 0 can still be entered; whether it is accepted
  // is for the schedule to say.
  minutesBox->setRange(0, ScheduledRecording::kMaxMinutes);
  minutesBox->setValue(kDefaultMinutes);
  planButton =
      named(new QPushButton(QStringLiteral("За&планувати"), this), "planButton", QStringLiteral("Запланувати запис"));
  cancelButton = named(new QPushButton(QStringLiteral("Скасуват&и"), this), "cancelScheduleButton",
                       QStringLiteral("Скасувати запис за розкладом"));
  status = named(new QLabel(this), "scheduleStatus", QStringLiteral("Запис за розкладом"));
  status->setTextFormat(Qt::PlainText);
  status->setWordWrap(true);

  auto* grid = new QGridLayout;
  grid->addWidget(caption(QStringLiteral("Ст&анція:"), stationBox, this), 0, 0);
  grid->addWidget(stationBox, 0, 1, 1, 3);
  grid->addWidget(caption(QStringLiteral("По&чаток:"), startBox, this), 1, 0);
  grid->addWidget(startBox, 1, 1);
  grid->addWidget(caption(QStringLiteral("&Хвилин:"), minutesBox, this), 1, 2);
  grid->addWidget(minutesBox, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(planButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(status);

  // Ten minutes from now, on the minute, until the user picks a time.
  const QDateTime now = clock_.now();
  // Adding 600 less the current seconds lands on a whole minute: at 14:03:25 it adds 575 s, giving
  // 14:13:00.
  startBox->setDateTime(now.addSecs(600 - now.time().second()));

  connect(planButton, &QPushButton::clicked, this, &ScheduleBox::plan);
  connect(cancelButton, &QPushButton::clicked, this, [this] { schedule_.cancel(); });
  // Both connections last as long as the box, so the line follows the schedule even while the box
  // is hidden.
  connect(&schedule_, &RecordingSchedule::changed, this, &ScheduleBox::refresh);
  connect(&schedule_, &RecordingSchedule::told, this, &ScheduleBox::said);
  refresh();
}

void ScheduleBox::showEvent(QShowEvent* event) {
  QGroupBox::showEvent(event);
  refresh();
}

void ScheduleBox::setStations(const StationChoice& playing, const QList<stations::Favourite>& favourites) {
  // The locator chosen before the rebuild, so the same station stays selected when its row moves.
  const QString shown = chosenStation().locator;
  stations_.clear();
  stationBox->clear();
  auto add = [this](const QString& text, const StationChoice& station) {
    // A station without a locator is left out, which drops the playing row when nothing plays;
    // stations_ and the combo only gain a row together.
    if (station.locator.isEmpty()) return;
    stations_.append(station);
    stationBox->addItem(text);
  };
  add(QStringLiteral("Та, що грає: %1").arg(playing.name.isEmpty() ? playing.locator : playing.name), playing);
  for (const stations::Favourite& favourite : favourites) {
    StationChoice station{favourite.name,
                          favourite.url,
                          {favourite.userAgent, favourite.referrer},
                          favourite.logo,
                          titles::fromName(favourite.titleEncoding)};
    add(QStringLiteral("Обране: %1").arg(favourite.name), station);
  }
  // The lookup finds the old station by locator, not by row. If favourite B sat at row 2 and the
  // playing row is now dropped, it finds B at row 1. When the old station is gone, the first row
  // is chosen.
  int row = 0;
  for (int at = 0; at < stations_.size(); ++at)
    if (stations_[at].locator == shown) {
      row = at;
      break;
    }
  // -1 leaves an empty box with nothing chosen, which chosenStation turns into an empty
  // StationChoice.
  stationBox->setCurrentIndex(stations_.isEmpty() ? -1 : row);
}

StationChoice ScheduleBox::chosenStation() const {
  const int row = stationBox->currentIndex();
  // Any row out of range, including -1, gives a default StationChoice rather than reading past
  // stations_.
  return row >= 0 && row < stations_.size() ? stations_[row] : StationChoice{};
}

void ScheduleBox::plan() {
  ScheduledRecording plan;
  plan.station = chosenStation();
  // On the minute the box shows.
  const QDateTime start = startBox->dateTime();
  // Seconds and milliseconds are taken off: 21:30:45.500 becomes 21:30:00.
  plan.start = start.addSecs(-start.time().second()).addMSecs(-start.time().msec());
  plan.minutes = minutesBox->value();
  // Cleared first, so that after a plan that succeeds, the next refresh no longer shows the old
  // message.
  lastMessage_.clear();
  const QString error = schedule_.plan(plan);
  // A refused plan's reason is shown the same way as the schedule's own messages.
  if (!error.isEmpty()) said(error);
}

void ScheduleBox::said(const QString& message) {
  lastMessage_ = message;
  refresh();
}

void ScheduleBox::refresh() {
  // Cancel is offered in every phase but Off.
  const bool planned = schedule_.phase() != RecordingSchedule::Phase::Off;
  cancelButton->setEnabled(planned);
  const QString state = schedule_.describe();
  // The message, when there is one, takes its own line above the state.
  status->setText(lastMessage_.isEmpty() ? state : lastMessage_ + u'\n' + state);
  // Mirrors the visible text, so assistive tools read the same as the label.
  status->setAccessibleDescription(status->text());
}
