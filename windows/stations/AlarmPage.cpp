/*
 * Mirrors an Alarm's setting in editors and reads them back. showSetting() fills every editor from
 * alarm_.setting(); it runs at construction and on each settingChanged of the alarm, so unapplied
 * edits are replaced then. refresh() updates the status line and the stop and snooze buttons on
 * each changed. Each station row keeps its URL, user agent, referrer and name in item data roles,
 * which edited() reads back and selectStation() matches by URL. apply() hands edited() to
 * configure() and emits the setting the alarm then holds.
 */
#include "windows/stations/AlarmPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "catalogue/Catalogue.h"

namespace {

// Sets both names and returns the widget, so making and naming fit in one expression.
template <typename T>
T* named(T* widget, const char* objectName, const QString& accessibleName) {
  widget->setObjectName(QLatin1String(objectName));
  widget->setAccessibleName(accessibleName);
  return widget;
}

// What a row of the station box carries besides its text.
enum StationRole { kUrlRole = Qt::UserRole, kUserAgentRole, kReferrerRole, kNameRole };

// The label's & key moves focus to buddy.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

AlarmPage::AlarmPage(Alarm& alarm, QWidget* parent) : QWidget(parent), alarm_(alarm) {
  onBox = named(new QCheckBox(QStringLiteral("Будильник &увімкнено"), this), "onBox",
                QStringLiteral("Будильник увімкнено"));
  timeBox = named(new QTimeEdit(this), "alarmTimeBox", QStringLiteral("Час будильника"));
  timeBox->setDisplayFormat(QStringLiteral("HH:mm"));
  repeatBox = named(new QComboBox(this), "repeatBox", QStringLiteral("Повторення"));
  // Each item carries its AlarmRepeat as int data; showSetting() finds the item by that data and
  // edited() casts it back, so the item order can change freely.
  repeatBox->addItem(QStringLiteral("Один раз"), int(AlarmRepeat::Once));
  repeatBox->addItem(QStringLiteral("Щодня"), int(AlarmRepeat::Daily));
  repeatBox->addItem(QStringLiteral("У будні"), int(AlarmRepeat::Weekdays));
  stationBox = named(new QComboBox(this), "stationBox", QStringLiteral("Станція будильника"));
  stationBox->setMinimumContentsLength(20);
  stationBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  levelBox = named(new QSpinBox(this), "levelBox", QStringLiteral("Гучність будильника"));
  levelBox->setRange(1, 100);
  riseBox = named(new QSpinBox(this), "riseBox", QStringLiteral("Наростання гучності, секунд"));
  // The range comes from AlarmSetting's own limits.
  riseBox->setRange(AlarmSetting::kMinRiseSeconds, AlarmSetting::kMaxRiseSeconds);

  applyButton = named(new QPushButton(QStringLiteral("&Застосувати"), this), "applyButton",
                      QStringLiteral("Застосувати налаштування будильника"));
  stopButton =
      named(new QPushButton(QStringLiteral("&Вимкнути"), this), "stopButton", QStringLiteral("Вимкнути будильник"));
  // Caption and accessible name both take the snooze length from Alarm::kSnoozeMinutes.
  snoozeButton = named(new QPushButton(QStringLiteral("В&ідкласти на %1 хв").arg(Alarm::kSnoozeMinutes), this),
                       "snoozeButton", QStringLiteral("Відкласти будильник на %1 хвилин").arg(Alarm::kSnoozeMinutes));
  status = named(new QLabel(this), "alarmStatus", QStringLiteral("Стан будильника"));
  status->setTextFormat(Qt::PlainText);
  status->setWordWrap(true);

  auto* grid = new QGridLayout;
  grid->addWidget(caption(QStringLiteral("&Час:"), timeBox, this), 0, 0);
  grid->addWidget(timeBox, 0, 1);
  grid->addWidget(caption(QStringLiteral("&Повторення:"), repeatBox, this), 1, 0);
  grid->addWidget(repeatBox, 1, 1);
  grid->addWidget(caption(QStringLiteral("С&танція:"), stationBox, this), 2, 0);
  grid->addWidget(stationBox, 2, 1, 1, 2);
  grid->addWidget(caption(QStringLiteral("&Гучність:"), levelBox, this), 3, 0);
  grid->addWidget(levelBox, 3, 1);
  grid->addWidget(caption(QStringLiteral("&Наростання, секунд:"), riseBox, this), 4, 0);
  grid->addWidget(riseBox, 4, 1);
  // The station box spans columns 1 and 2 and only column 2 stretches, so the station box widens
  // with the page while the time and number boxes stay narrow.
  grid->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(applyButton);
  buttons->addStretch(1);
  buttons->addWidget(snoozeButton);
  buttons->addWidget(stopButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(onBox);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(status);
  layout->addStretch(1);

  connect(applyButton, &QPushButton::clicked, this, &AlarmPage::apply);
  connect(stopButton, &QPushButton::clicked, this, [this] { alarm_.stop(); });
  connect(snoozeButton, &QPushButton::clicked, this, [this] { alarm_.snooze(); });
  connect(&alarm_, &Alarm::changed, this, &AlarmPage::refresh);
  connect(&alarm_, &Alarm::settingChanged, this, &AlarmPage::showSetting);
  // The station box is still empty here, so a configured station is inserted at the top by
  // selectStation() until setStations() fills the lists.
  showSetting();
}

void AlarmPage::setStations(const QList<stations::Favourite>& favourites, const Catalogue& catalogue) {
  // Reads the page's current choice, not the alarm's setting, so an unapplied station pick
  // survives the rebuild.
  const AlarmSetting shown = edited();
  stationBox->clear();
  auto add = [this](const QString& group, const QString& name, const QString& url, const QString& userAgent,
                    const QString& referrer) {
    // Entries without a URL cannot be played and get no row.
    if (url.isEmpty()) return;
    // Row text is the group and name, e.g. "Обране: Станція".
    stationBox->addItem(group + QStringLiteral(": ") + name);
    const int row = stationBox->count() - 1;
    stationBox->setItemData(row, url, kUrlRole);
    stationBox->setItemData(row, userAgent, kUserAgentRole);
    stationBox->setItemData(row, referrer, kReferrerRole);
    stationBox->setItemData(row, name, kNameRole);
  };
  for (const stations::Favourite& favourite : favourites)
    add(QStringLiteral("Обране"), favourite.name, favourite.url, favourite.userAgent, favourite.referrer);
  // Catalogue rows carry no user agent or referrer.
  for (const ChannelRow& row : catalogue.radio) add(QStringLiteral("Радіо"), row.label, row.target, {}, {});
  for (const ChannelRow& row : catalogue.tv) add(QStringLiteral("ТБ"), row.label, row.target, {}, {});
  selectStation(shown);
}

// The station of the setting, added at the top when no list holds it any more.
void AlarmPage::selectStation(const AlarmSetting& setting) {
  // With no station URL the first row is picked, or none when the box is empty.
  if (setting.stationUrl.isEmpty()) {
    stationBox->setCurrentIndex(stationBox->count() > 0 ? 0 : -1);
    return;
  }
  // The first row with the same URL wins, so a station both in favourites and a catalogue list
  // selects its favourite row.
  for (int row = 0; row < stationBox->count(); ++row)
    if (stationBox->itemData(row, kUrlRole).toString() == setting.stationUrl) {
      stationBox->setCurrentIndex(row);
      return;
    }
  // The inserted row shows the name, or the URL when there is no name, without a group prefix.
  stationBox->insertItem(0, setting.stationName.isEmpty() ? setting.stationUrl : setting.stationName);
  stationBox->setItemData(0, setting.stationUrl, kUrlRole);
  stationBox->setItemData(0, setting.headers.userAgent, kUserAgentRole);
  stationBox->setItemData(0, setting.headers.referrer, kReferrerRole);
  stationBox->setItemData(0, setting.stationName, kNameRole);
  stationBox->setCurrentIndex(0);
}

void AlarmPage::showSetting() {
  const AlarmSetting& setting = alarm_.setting();
  onBox->setChecked(setting.on);
  timeBox->setTime(setting.time);
  repeatBox->setCurrentIndex(repeatBox->findData(int(setting.repeat)));
  levelBox->setValue(setting.level);
  riseBox->setValue(setting.riseSeconds);
  selectStation(setting);
  refresh();
}

AlarmSetting AlarmPage::edited() const {
  AlarmSetting setting;
  setting.on = onBox->isChecked();
  setting.time = timeBox->time();
  // Converts the item's int data back to the enum.
  setting.repeat = static_cast<AlarmRepeat>(repeatBox->currentData().toInt());
  const int row = stationBox->currentIndex();
  // With no row chosen the station fields keep AlarmSetting's defaults.
  if (row >= 0) {
    setting.stationName = stationBox->itemData(row, kNameRole).toString();
    setting.stationUrl = stationBox->itemData(row, kUrlRole).toString();
    setting.headers.userAgent = stationBox->itemData(row, kUserAgentRole).toString();
    setting.headers.referrer = stationBox->itemData(row, kReferrerRole).toString();
  }
  setting.level = levelBox->value();
  setting.riseSeconds = riseBox->value();
  return setting;
}

void AlarmPage::apply() {
  const AlarmSetting setting = edited();
  alarm_.configure(setting);
  // Emits what the alarm kept after configure(), not what the page sent.
  Q_EMIT settingChanged(alarm_.setting());
}

// Armed: the next ringing date as short weekday, day and month name in Ukrainian, then HH:mm.
// Snoozed: only the time. Ringing leaves the switch and reports whether the alarm's own sound
// replaced the station.
QString AlarmPage::stateText(const Alarm& alarm) {
  const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
  switch (alarm.phase()) {
    case Alarm::Phase::Off: return QStringLiteral("Будильник вимкнено.");
    case Alarm::Phase::Armed:
      return QStringLiteral("Задзвонить %1 о %2.")
          .arg(ukrainian.toString(alarm.nextAt().date(), QStringLiteral("ddd, d MMMM")),
               alarm.nextAt().time().toString(QStringLiteral("HH:mm")));
    case Alarm::Phase::Snoozed:
      return QStringLiteral("Відкладено до %1.").arg(alarm.nextAt().time().toString(QStringLiteral("HH:mm")));
    case Alarm::Phase::Ringing: break;
  }
  return alarm.ownSound() ? QStringLiteral("Дзвонить: станція не відповіла, грає власний сигнал.")
                          : QStringLiteral("Дзвонить.");
}

void AlarmPage::refresh() {
  const bool ringing = alarm_.phase() == Alarm::Phase::Ringing;
  // Stop works while ringing or snoozed; snooze only while ringing.
  stopButton->setEnabled(ringing || alarm_.phase() == Alarm::Phase::Snoozed);
  snoozeButton->setEnabled(ringing);
  status->setText(stateText(alarm_));
}
