// The timers' touches of the main window, all in one place: which of Form1's commands
// they run (the tray menu's Stop and Exit, playing a station as the stations window
// does), which of its controls count as the user setting the volume, the pages they add
// to the stations window and the items they add to the tray menu, after its own.
#include "app/TimersWiring.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include "mpris/DesktopId.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "player/MediaPlayer.h"
#include "player/NowPlaying.h"
#include "player/VlcPlayer.h"
#include "stations/DirectoryCache.h"
#include "timers/Alarm.h"
#include "timers/AlarmNotice.h"
#include "timers/AlarmSound.h"
#include "timers/Clock.h"
#include "timers/ResumeWatch.h"
#include "timers/SleepTimer.h"
#include "windows/Unit1.h"
#include "windows/stations/AlarmPage.h"
#include "windows/stations/FavouritesPage.h"
#include "windows/stations/SleepTimerPage.h"
#include "windows/stations/StationsWindow.h"

TimersWiring::TimersWiring(const Options& options)
    : clock_(std::make_unique<Clock>()),
      resume_(new ResumeWatch(this)),
      sound_(new AlarmSound(this)),
      notice_(new AlarmNotice(options.sessionBus, desktopId(), this)),
      settings_(new TimerSettings(options.dataFolder, this)),
      trayTick_(new QTimer(this)) {
  SleepTimerHost sleepHost;
  sleepHost.player = Form1->WMP;
  sleepHost.stop = [] { runHandler([] { Form1->N15Click(); }); };
  sleepHost.quit = [] { runHandler([] { Form1->N8Click(); }); };
  sleepHost.alarmSet = [this] { return alarm_ && alarm_->phase() != Alarm::Phase::Off; };
  sleepTimer_ = new SleepTimer(*clock_, sleepHost, this);

  AlarmHost alarmHost;
  alarmHost.player = Form1->WMP;
  alarmHost.play = [](const QString& name, const QString& url, const StreamHeaders& headers) {
    runHandler([&] { Form1->playStation(StationChoice{name, url, headers, {}, titles::Encoding::Auto}); });
  };
  alarmHost.stop = [] { runHandler([] { Form1->N15Click(); }); };
  alarmHost.makeSoundPlayer = options.makeSoundPlayer;
  alarmHost.soundLocator = [this] { return sound_->locator(); };
  alarm_ = new Alarm(*clock_, alarmHost, this);

  // Waking: look at once. A jump of the wall clock is found by the clock's own looks.
  connect(resume_, &ResumeWatch::resumed, clock_.get(), &Clock::look);
  resume_->start(options.systemBusAddress);
  // A copy of a file the program carries: the cache is its place, not the folder of the
  // user's data (the program's own folder, for the portable program).
  sound_->prepare(stations::cache::folder() + u'/');

  connect(alarm_, &Alarm::rang, this, [this] {
    const AlarmSetting& setting = alarm_->setting();
    notice_->show(
        QStringLiteral("Будильник"),
        QStringLiteral("%1 %2").arg(clock_->now().time().toString(QStringLiteral("HH:mm")),
                                    setting.stationName.isEmpty() ? setting.stationUrl : setting.stationName));
  });
  connect(alarm_, &Alarm::answered, notice_, &AlarmNotice::close);
  connect(notice_, &AlarmNotice::stopAsked, alarm_, &Alarm::stop);
  connect(notice_, &AlarmNotice::snoozeAsked, alarm_, &Alarm::snooze);
  connect(alarm_, &Alarm::settingChanged, this, [this] {
    alarmEdited_ = true;
    data_.alarm = alarm_->setting();
    save();
  });

  connect(settings_, &TimerSettings::loaded, this, &TimersWiring::loaded);
  settings_->load();

  addTrayItems();
  followUserVolume();
  connect(Form1, &TForm1::stationsWindowMade, this, &TimersWiring::addPages);
  if (Form1->stationsWindow()) addPages(Form1->stationsWindow());
}

TimersWiring::~TimersWiring() {
  // The pages and items refer to the timers, which go with this object.
  delete sleepPage_.data();
  delete alarmPage_.data();
  for (QAction* item : {separator, countdownItem, stopAlarmItem, snoozeItem}) delete item;
  // The timers go before the clock they are scheduled on.
  delete alarm_;
  alarm_ = nullptr;
  delete sleepTimer_;
  settings_->waitForWrites();
}

SleepTimerPage* TimersWiring::sleepPage() const { return sleepPage_; }

AlarmPage* TimersWiring::alarmPage() const { return alarmPage_; }

void TimersWiring::loaded(const TimerSettingsData& data) {
  loaded_ = true;
  if (!sleepEdited_) {
    data_.sleep = data.sleep;
    sleepTimer_->setFadeSeconds(data.sleep.fadeSeconds);
    sleepTimer_->setQuitWhenDone(data.sleep.quitWhenDone);
    if (sleepPage_) sleepPage_->setSetting(data.sleep);
  }
  if (!alarmEdited_) {
    data_.alarm = data.alarm;
    alarm_->configure(data.alarm);
    if (alarmPage_) alarmPage_->showSetting();
  }
  if (sleepEdited_ || alarmEdited_) save();
}

void TimersWiring::save() {
  // Until the file was read, nothing is written over it.
  if (loaded_) settings_->save(data_);
}

void TimersWiring::addPages(StationsWindow* window) {
  sleepPage_ = new SleepTimerPage(*sleepTimer_, *alarm_, window->tabs);
  sleepPage_->setObjectName(QStringLiteral("sleepTimerPage"));
  sleepPage_->setSetting(data_.sleep);
  alarmPage_ = new AlarmPage(*alarm_, window->tabs);
  alarmPage_->setObjectName(QStringLiteral("alarmPage"));
  window->tabs->addTab(sleepPage_, QStringLiteral("Таймер сну"));
  window->tabs->addTab(alarmPage_, QStringLiteral("Будильник"));
  // The station list follows the favourites as they are when the page is opened.
  connect(window->tabs, &QTabWidget::currentChanged, alarmPage_, [this, window] {
    if (alarmPage_ && window->tabs->currentWidget() == alarmPage_)
      alarmPage_->setStations(window->favouritesPage->favourites().list(), *services().catalogue);
  });
  alarmPage_->setStations(window->favouritesPage->favourites().list(), *services().catalogue);
  connect(sleepPage_, &SleepTimerPage::settingChanged, this, [this](const SleepTimerSetting& setting) {
    sleepEdited_ = true;
    data_.sleep = setting;
    save();
  });
  connect(alarmPage_, &AlarmPage::settingChanged, this, [this](const AlarmSetting& setting) {
    alarmEdited_ = true;
    data_.alarm = setting;
    save();
  });
}

void TimersWiring::showSleepPage() {
  Form1->N2Click();
  if (sleepPage_) Form1->stationsWindow()->tabs->setCurrentWidget(sleepPage_);
}

void TimersWiring::showAlarmPage() {
  Form1->N2Click();
  if (alarmPage_) Form1->stationsWindow()->tabs->setCurrentWidget(alarmPage_);
}

// After the tray menu's own items, behind a separator; shown only while they apply.
void TimersWiring::addTrayItems() {
  QMenu* menu = Form1->trayp;
  separator = menu->addSeparator();
  separator->setObjectName(QStringLiteral("timersSeparator"));
  countdownItem = menu->addAction(QString());
  countdownItem->setObjectName(QStringLiteral("sleepCountdown"));
  stopAlarmItem = menu->addAction(QStringLiteral("Вимкнути будильник"));
  stopAlarmItem->setObjectName(QStringLiteral("stopAlarm"));
  snoozeItem = menu->addAction(QStringLiteral("Відкласти будильник на %1 хв").arg(Alarm::kSnoozeMinutes));
  snoozeItem->setObjectName(QStringLiteral("snoozeAlarm"));
  connect(countdownItem, &QAction::triggered, this, [this] { runHandler([this] { showSleepPage(); }); });
  connect(stopAlarmItem, &QAction::triggered, alarm_, &Alarm::stop);
  connect(snoozeItem, &QAction::triggered, alarm_, &Alarm::snooze);
  connect(sleepTimer_, &SleepTimer::changed, this, &TimersWiring::updateTray);
  connect(alarm_, &Alarm::changed, this, &TimersWiring::updateTray);
  // The countdown ticks only while the menu is open.
  trayTick_->setInterval(1000);
  connect(trayTick_, &QTimer::timeout, this, &TimersWiring::updateTray);
  connect(menu, &QMenu::aboutToShow, this, [this] {
    updateTray();
    trayTick_->start();
  });
  connect(menu, &QMenu::aboutToHide, trayTick_, &QTimer::stop);
  updateTray();
}

void TimersWiring::updateTray() {
  const bool counting = sleepTimer_->phase() != SleepTimer::Phase::Off;
  const bool ringing = alarm_->phase() == Alarm::Phase::Ringing;
  const bool snoozed = alarm_->phase() == Alarm::Phase::Snoozed;
  if (counting)
    countdownItem->setText(
        sleepTimer_->phase() == SleepTimer::Phase::Fading
            ? QStringLiteral("Таймер сну: звук згасає")
            : QStringLiteral("Таймер сну: %1").arg(SleepTimer::leftText(sleepTimer_->secondsLeft())));
  countdownItem->setVisible(counting);
  stopAlarmItem->setVisible(ringing || snoozed);
  snoozeItem->setVisible(ringing);
  separator->setVisible(counting || ringing || snoozed);
}

// Every way the user sets the volume: the slider, the loudspeaker pictures and the tray
// menu's volume items. A fade or a rise under way stops, and their volume stays.
void TimersWiring::followUserVolume() {
  auto userSet = [this] {
    sleepTimer_->userSetVolume();
    alarm_->userSetVolume();
  };
  connect(Form1->sTrackBar1, &QSlider::valueChanged, this, userSet);
  connect(Form1->Image32, &TImage::Click, this, userSet);
  connect(Form1->Image34, &TImage::Click, this, userSet);
  for (QAction* item : Form1->N16->actions()) connect(item, &QAction::triggered, this, userSet);
}

std::unique_ptr<TimersWiring> startTimers() {
  TimersWiring::Options options;
  options.dataFolder = services().dataFolder;
  options.sessionBus = QDBusConnection::sessionBus();
  // A player of the alarm's own, on the same sound output as the main one.
  options.makeSoundPlayer = [] { return new VlcPlayer(nullptr, PlayerOptions::fromEnvironment()); };
  return std::make_unique<TimersWiring>(options);
}
