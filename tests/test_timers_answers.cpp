// Where the user meets the timers, with the program's wiring and the windows' doubles:
// the alarm answered from its desktop notification (a notification service of the
// test's own on a private bus, or none at all), from the tray menu's items after the
// menu's own, and from the two pages of the stations window, which fit the window, are
// named for screen readers, are reached with Tab, and keep their settings in timers.ini
// and nowhere else.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

#include "app/TimersWiring.h"
#include "support/Doubles.h"
#include "support/Harness.h"
#include "support/SessionBus.h"
#include "timers/Alarm.h"
#include "timers/AlarmNotice.h"
#include "timers/Clock.h"
#include "timers/SleepTimer.h"
#include "windows/Unit1.h"
#include "windows/stations/AlarmPage.h"
#include "windows/stations/SleepTimerPage.h"
#include "windows/stations/StationsWindow.h"

// A desktop's notification service, as far as the alarm uses it: it records the calls.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct Shown {
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
  };
  QList<Shown> shown;
  QList<uint> closed;

 public Q_SLOTS:
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int) {
    shown.append({summary, body, actions, hints});
    return 40 + uint(shown.size());
  }
  void CloseNotification(uint id) { closed.append(id); }
};

namespace {

const QString kStation = QStringLiteral("http://radio.test/live");

class Rig {
 public:
  explicit Rig(const QDBusConnection& bus = QDBusConnection(QString())) {
    harness_.start();
    TimersWiring::Options options;
    options.dataFolder = harness_.folder();
    options.sessionBus = bus;
    options.systemBusAddress = QStringLiteral("unix:path=/nonexistent");
    options.makeSoundPlayer = [] { return new RecordingPlayer(); };
    timers = std::make_unique<TimersWiring>(options);
    QTRY_VERIFY(timers->settingsLoaded());
  }
  ~Rig() {
    timers.reset();
    harness_.stop();
  }
  Alarm& alarm() const { return timers->alarm(); }
  QString folder() const { return harness_.folder(); }
  void ring() {
    AlarmSetting setting;
    setting.on = true;
    setting.stationName = QStringLiteral("Радіо");
    setting.stationUrl = kStation;
    alarm().configure(setting);
    alarm().ringNow();
  }

  std::unique_ptr<TimersWiring> timers;

 private:
  Harness harness_;
};

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TimersAnswersTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The notice offers both answers and is taken away once answered; only its own id
  // and its two keys answer.
  void answeredFromTheNotification_data() {
    QTest::addColumn<int>("idOffset");  // from the notice's own id
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("phase");
    QTest::newRow("stop") << 0 << AlarmNotice::kStopKey << int(Alarm::Phase::Off);
    QTest::newRow("snooze") << 0 << AlarmNotice::kSnoozeKey << int(Alarm::Phase::Snoozed);
    QTest::newRow("another notice's answer") << 1 << AlarmNotice::kStopKey << int(Alarm::Phase::Ringing);
    QTest::newRow("an unknown answer") << 0 << QStringLiteral("default") << int(Alarm::Phase::Ringing);
  }
  void answeredFromTheNotification() {
    QFETCH(int, idOffset);
    QFETCH(QString, key);
    QFETCH(int, phase);
    SessionBus bus;
    QVERIFY(!bus.address().isEmpty());
    NotificationService service;
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), QStringLiteral("desktop"));
    QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
    {
      Rig rig(QDBusConnection::connectToBus(bus.address(), QStringLiteral("program")));
      rig.ring();
      QTRY_COMPARE(service.shown.size(), 1);
      const NotificationService::Shown& notice = service.shown.constFirst();
      QCOMPARE(notice.summary, QStringLiteral("Будильник"));
      QVERIFY(notice.body.contains(QStringLiteral("Радіо")));
      QCOMPARE(notice.actions, (QStringList{AlarmNotice::kStopKey, QStringLiteral("Вимкнути"), AlarmNotice::kSnoozeKey,
                                            QStringLiteral("Відкласти на 9 хв")}));
      QCOMPARE(notice.hints.value(QStringLiteral("urgency")).toInt(), 2);
      QTRY_COMPARE(rig.timers->notice().id(), 41u);
      QVERIFY(desktop.send(QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                      QStringLiteral("org.freedesktop.Notifications"),
                                                      QStringLiteral("ActionInvoked"))
                           << uint(41 + idOffset) << key));
      if (phase == int(Alarm::Phase::Ringing)) {
        QTest::qWait(300);
        QCOMPARE(int(rig.alarm().phase()), phase);
        QVERIFY(service.closed.isEmpty());
      } else {
        QTRY_COMPARE(int(rig.alarm().phase()), phase);
        QTRY_COMPARE(service.closed, QList<uint>{41});
      }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
  }

  // With no notification service the alarm rings as before and nothing waits for an
  // answer; the tray menu answers. The timers' items follow the menu's own, behind a
  // separator, and show only while they apply.
  void answeredFromTheTrayMenu() {
    SessionBus bus;  // a bus with no notification service on it
    {
      Rig rig(QDBusConnection::connectToBus(bus.address(), QStringLiteral("program")));
      TimersWiring& timers = *rig.timers;
      const QList<QAction*> items = Form1->trayp->actions();
      const qsizetype exit = items.indexOf(Form1->N8);
      QCOMPARE(items.mid(exit + 1),
               (QList<QAction*>{timers.separator, timers.countdownItem, timers.stopAlarmItem, timers.snoozeItem}));
      QVERIFY(timers.separator->isSeparator());
      for (QAction* item : items.mid(exit + 1)) QVERIFY(!item->isVisible());

      timers.sleepTimer().startIn(30);
      QVERIFY(timers.separator->isVisible() && timers.countdownItem->isVisible());
      QCOMPARE(timers.countdownItem->text(), QStringLiteral("Таймер сну: 30:00"));
      timers.sleepTimer().cancel();
      QVERIFY(!timers.countdownItem->isVisible() && !timers.separator->isVisible());

      QElapsedTimer took;
      took.start();
      rig.ring();
      QVERIFY2(took.elapsed() < 200, qPrintable(QString::number(took.elapsed())));
      QCOMPARE(rig.alarm().phase(), Alarm::Phase::Ringing);
      QVERIFY(timers.stopAlarmItem->isVisible() && timers.snoozeItem->isVisible());
      timers.snoozeItem->trigger();
      QCOMPARE(rig.alarm().phase(), Alarm::Phase::Snoozed);
      QVERIFY(timers.stopAlarmItem->isVisible() && !timers.snoozeItem->isVisible());
      timers.stopAlarmItem->trigger();
      QCOMPARE(rig.alarm().phase(), Alarm::Phase::Off);
      for (QAction* item : items.mid(exit + 1)) QVERIFY(!item->isVisible());
      QVERIFY(rig.timers->notice().id() == 0);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
  }

  // The two pages join the stations window after its own, fit it, are named for screen
  // readers and reached with Tab.
  void pagesInTheStationsWindow() {
    Rig rig;
    Form1->N2Click();
    StationsWindow* window = Form1->stationsWindow();
    QVERIFY(window);
    QTabWidget* tabs = window->tabs;
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(3), QStringLiteral("Таймер сну"));
    QCOMPARE(tabs->tabText(4), QStringLiteral("Будильник"));
    for (QWidget* page :
         {static_cast<QWidget*>(rig.timers->sleepPage()), static_cast<QWidget*>(rig.timers->alarmPage())}) {
      tabs->setCurrentWidget(page);
      QVERIFY(page->isVisible());
      const QSize need = page->minimumSizeHint();
      QVERIFY2(need.width() <= page->width() && need.height() <= page->height(),
               qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                              .arg(page->objectName())
                              .arg(need.width())
                              .arg(need.height())
                              .arg(page->width())
                              .arg(page->height())));
      // Every control is named and in the Tab chain.
      QList<QWidget*> chain;
      for (QWidget* w = page->nextInFocusChain(); w != page && chain.size() < 200; w = w->nextInFocusChain())
        chain.append(w);
      for (QWidget* control : page->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) || control->focusPolicy() == Qt::NoFocus || control->parent() != page)
          continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
        QVERIFY2(chain.contains(control), qPrintable(control->objectName()));
      }
    }
  }

  // The pages act on the timers; what they set goes to timers.ini, and the main settings
  // files stay as they were.
  void pagesSetTheTimersAndKeepTheirOwnFile() {
    Rig rig;
    Form1->N2Click();
    const QString settingsIni = rig.folder() + QStringLiteral("settings.ini");
    const QString sett2Ini = rig.folder() + QStringLiteral("sett2.ini");
    const QByteArray settingsBefore = fileBytes(settingsIni), sett2Before = fileBytes(sett2Ini);

    SleepTimerPage* sleep = rig.timers->sleepPage();
    sleep->minutesBox->setValue(20);
    sleep->fadeBox->setValue(45);
    sleep->startButton->click();
    QCOMPARE(rig.timers->sleepTimer().phase(), SleepTimer::Phase::Counting);
    QCOMPARE(rig.timers->sleepTimer().secondsLeft(), 20 * 60);
    QCOMPARE(rig.timers->sleepTimer().fadeSeconds(), 45);
    QVERIFY(sleep->countdown->text().contains(QStringLiteral("20:00")));
    sleep->extendButton->click();
    QCOMPARE(rig.timers->sleepTimer().secondsLeft(), 35 * 60);
    sleep->cancelButton->click();
    QCOMPARE(rig.timers->sleepTimer().phase(), SleepTimer::Phase::Off);

    AlarmPage* alarm = rig.timers->alarmPage();
    QVERIFY(alarm->stationBox->count() > 0);
    alarm->onBox->setChecked(true);
    alarm->timeBox->setTime(QTime(6, 30));
    alarm->repeatBox->setCurrentIndex(alarm->repeatBox->findData(int(AlarmRepeat::Weekdays)));
    alarm->stationBox->setCurrentIndex(1);
    alarm->levelBox->setValue(45);
    alarm->applyButton->click();
    QCOMPARE(rig.alarm().phase(), Alarm::Phase::Armed);
    QCOMPARE(rig.alarm().setting().time, QTime(6, 30));
    QCOMPARE(rig.alarm().nextAt().time(), QTime(6, 30));
    QVERIFY(rig.alarm().nextAt().date().dayOfWeek() <= 5);
    QVERIFY(alarm->status->text().contains(QStringLiteral("06:30")));

    // Ending the program with the sleep timer while an alarm is set: the page warns.
    QVERIFY(!sleep->quitWarning->isVisible());
    rig.timers->showSleepPage();
    sleep->quitBox->setChecked(true);
    QVERIFY(sleep->quitWarning->isVisible());

    rig.timers->settings().waitForWrites();
    const TimerSettingsData kept = TimerSettings::read(rig.folder() + TimerSettings::kFileName);
    QCOMPARE(kept.alarm, rig.alarm().setting());
    QCOMPARE(kept.sleep.fadeSeconds, 45);
    QCOMPARE(kept.sleep.quitWhenDone, true);
    QCOMPARE(fileBytes(settingsIni), settingsBefore);
    QCOMPARE(fileBytes(sett2Ini), sett2Before);
  }
};

QTEST_MAIN(TimersAnswersTest)
#include "test_timers_answers.moc"
