// The sleep timer and the alarm as they sound, with the program's own wiring: the real
// player on a local stream, the alarm's own player, and what they make audible read in
// real time from a PulseAudio null sink's monitor. The wall clock is the test's own,
// moved on as time would pass. Checks the fade's shape and what follows it, the
// slider calling a fade off, the alarm's rise (with the slider at 0), the alarm's own
// sound when the station is dead, snooze, and the wall clock jumping as after a suspend.
// Skips where PulseAudio cannot run.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "app/TimersWiring.h"
#include "player/MediaPlayer.h"
#include "player/VlcPlayer.h"
#include "support/Harness.h"
#include "support/NullSink.h"
#include "support/SessionBus.h"
#include "support/StreamServer.h"
#include "timers/Alarm.h"
#include "timers/AlarmSound.h"
#include "timers/Clock.h"
#include "timers/ResumeWatch.h"
#include "timers/SleepTimer.h"
#include "windows/Unit1.h"

namespace {

constexpr double kSilence = -150.0;  // below this the sink heard nothing at all
constexpr double kToleranceDb = 4.0;

// The windows with the real player, the timers wired to them, and a wall clock that
// runs with real time plus whatever the test moved it by.
class Rig {
 public:
  explicit Rig(const QString& systemBus = QString()) : harness_(options()) {
    harness_.start();
    TimersWiring::Options options;
    options.dataFolder = harness_.folder();
    options.systemBusAddress = systemBus.isEmpty() ? QStringLiteral("unix:path=/nonexistent") : systemBus;
    options.makeSoundPlayer = [] { return new VlcPlayer(nullptr, PlayerOptions()); };
    timers = std::make_unique<TimersWiring>(options);
    timers->clock().setSource([this] { return QDateTime::currentDateTime().addMSecs(shiftMs_); });
    // The settings file is read before anything is set, as a user is slower than that.
    QTRY_VERIFY(timers->settingsLoaded());
  }
  ~Rig() {
    timers.reset();
    harness_.stop();
  }

  Clock& clock() const { return timers->clock(); }
  SleepTimer& sleep() const { return timers->sleepTimer(); }
  Alarm& alarm() const { return timers->alarm(); }
  MediaPlayer* player() const { return Form1->WMP; }

  // Moves the wall clock on; the clock sees it at its next look.
  void move(qint64 ms) { shiftMs_ += ms; }
  // Moves it and looks at once, as on waking.
  void moveAndLook(qint64 ms) {
    move(ms);
    clock().look();
  }

  std::unique_ptr<TimersWiring> timers;

 private:
  static Harness::Options options() {
    Harness::Options o;
    o.realPlayer = true;  // on the desktop's sound output: the null sink
    return o;
  }
  Harness harness_;
  qint64 shiftMs_ = 0;
};

bool playing(const MediaPlayer* player) { return player->state().state == PlayerState::Playing; }

// An alarm for the next whole minute at least a minute away, on the given station.
AlarmSetting alarmOn(const Rig& rig, const QString& url, int level = 80) {
  AlarmSetting setting;
  setting.on = true;
  const QTime now = rig.clock().now().time();
  setting.time = QTime(now.hour(), now.minute()).addSecs(120);
  setting.stationName = QStringLiteral("Тон");
  setting.stationUrl = url;
  setting.level = level;
  setting.riseSeconds = AlarmSetting::kMinRiseSeconds;
  return setting;
}

}  // namespace

class TimersSoundTest : public QObject {
  Q_OBJECT

  std::unique_ptr<NullSink> sink_;
  std::unique_ptr<StreamServer> streams_;

  QString tone() const { return streams_->url(QStringLiteral("/tone.mp3")); }

  // Plays the tone at the slider's volume and gives its steady level.
  double playTone(Rig& rig, int volume) {
    Form1->sTrackBar1->setValue(volume);
    rig.player()->setURL(tone());
    [&] { QTRY_VERIFY_WITH_TIMEOUT(playing(rig.player()), 15000); }();
    const qint64 from = sink_->nowMs() + 1000;
    sink_->waitUntil(from + 1000);
    return sink_->levelDb(from, from + 1000);
  }

  // Rings the alarm through the clock: moved to its time and looked at.
  qint64 ringAlarm(Rig& rig, const AlarmSetting& setting) {
    rig.alarm().configure(setting);
    const qint64 wait = rig.clock().now().msecsTo(rig.alarm().nextAt());
    rig.moveAndLook(wait + 100);
    return sink_->nowMs();
  }

 private Q_SLOTS:
  void initTestCase() {
    sink_ = std::make_unique<NullSink>();
    if (!sink_->failure().isEmpty()) QSKIP(qPrintable(sink_->failure()));
    sink_->useForThisProcess();
    QVERIFY(sink_->startRecording());
    QVERIFY(sink_->waitUntil(200));
    streams_ = std::make_unique<StreamServer>();
    QVERIFY(streams_->port() != 0);
  }
  void cleanupTestCase() {
    streams_.reset();
    sink_.reset();
  }

  // The fade falls evenly in dB, 60 dB over its length, then playback stops as the tray
  // menu's Stop does: the station kept, the volume as before the fade.
  void fadeFallsEvenlyThenStops() {
    Rig rig;
    const double before = playTone(rig, 80);
    QVERIFY2(before > -40, qPrintable(QStringLiteral("the tone is at %1 dB").arg(before)));
    rig.sleep().setFadeSeconds(10);
    rig.sleep().startIn(1);
    QCOMPARE(rig.sleep().phase(), SleepTimer::Phase::Counting);
    rig.moveAndLook(50 * 1000 - 200);  // the fade starts ten seconds before the end
    QCOMPARE(rig.sleep().phase(), SleepTimer::Phase::Counting);
    rig.moveAndLook(300);
    QCOMPARE(rig.sleep().phase(), SleepTimer::Phase::Fading);
    const qint64 start = sink_->nowMs();
    QTRY_COMPARE_WITH_TIMEOUT(rig.sleep().phase(), SleepTimer::Phase::Off, 15000);
    const qint64 end = sink_->nowMs();
    QVERIFY(sink_->waitUntil(end + 1500));
    const QString trace = sink_->levels(start - 1000, end + 1500, 500);
    QVERIFY2(end - start > 9000 && end - start < 11500, qPrintable(trace));
    // Each half second from 1 s to 8 s: 6 dB a second below the start.
    double last = 0;
    for (qint64 at = 1000; at <= 8000; at += 500) {
      const double level = sink_->levelDb(start + at - 150, start + at + 150) - before;
      const double expected = -loudnessSlope() * double(at) / 1000.0;
      QVERIFY2(
          std::abs(level - expected) < kToleranceDb,
          qPrintable(QStringLiteral("at %1 ms: %2 dB, expected %3; %4").arg(at).arg(level).arg(expected).arg(trace)));
      if (at > 1000) QVERIFY2(level < last + 1.0, qPrintable(trace));
      last = level;
    }
    QVERIFY2(sink_->levelDb(end + 500, end + 1500) < kSilence, qPrintable(trace));
    QCOMPARE(rig.player()->state().state, PlayerState::Stopped);
    QCOMPARE(rig.player()->URL(), tone());
    QCOMPARE(rig.player()->volume(), 80);
    QCOMPARE(Form1->sTrackBar1->value(), 80);
  }

  // Moving the slider during the fade calls it off: the slider's volume holds and the
  // stream plays on.
  void sliderCallsTheFadeOff() {
    Rig rig;
    const double before = playTone(rig, 80);
    rig.sleep().setFadeSeconds(10);
    rig.sleep().startIn(1);
    rig.moveAndLook(50 * 1000 + 100);
    QCOMPARE(rig.sleep().phase(), SleepTimer::Phase::Fading);
    QTest::qWait(3000);
    Form1->sTrackBar1->setValue(60);
    QCOMPARE(rig.sleep().phase(), SleepTimer::Phase::Off);
    const qint64 from = sink_->nowMs() + 500;
    QVERIFY(sink_->waitUntil(from + 10000));
    const double expected = before + 60.0 * std::log10(60.0 / 80.0);  // the volume is cubic in amplitude
    for (qint64 at = from; at < from + 10000; at += 1000) {
      const double level = sink_->levelDb(at, at + 1000);
      QVERIFY2(std::abs(level - expected) < 2.0, qPrintable(QStringLiteral("%1 dB, expected %2: %3")
                                                                .arg(level)
                                                                .arg(expected)
                                                                .arg(sink_->levels(from, from + 10000, 1000))));
    }
    QVERIFY(playing(rig.player()));
    QCOMPARE(rig.player()->volume(), 60);
  }

  // With the slider at 0, the alarm still rises, evenly in dB, to its own level; the
  // answer stops it and gives the player back its volume.
  void alarmRisesFromSilenceToItsOwnLevel() {
    Rig rig;
    Form1->sTrackBar1->setValue(0);
    QCOMPARE(rig.player()->volume(), 0);
    const qint64 start = ringAlarm(rig, alarmOn(rig, tone(), 80));
    QCOMPARE(rig.alarm().phase(), Alarm::Phase::Ringing);
    QTRY_VERIFY2_WITH_TIMEOUT(playing(rig.player()), qPrintable(rig.player()->status() + u' ' + rig.player()->URL()),
                              10000);
    QVERIFY(sink_->waitUntil(start + 13000));
    const QString trace = sink_->levels(start, start + 13000, 500);
    const double full = sink_->levelDb(start + 11000, start + 13000);
    QVERIFY2(full > -40, qPrintable(trace));
    for (qint64 at = 3000; at <= 9000; at += 500) {
      const double level = sink_->levelDb(start + at - 150, start + at + 150) - full;
      const double expected = -loudnessSlope() * (10000.0 - double(at)) / 1000.0;
      QVERIFY2(
          std::abs(level - expected) < kToleranceDb,
          qPrintable(QStringLiteral("at %1 ms: %2 dB, expected %3; %4").arg(at).arg(level).arg(expected).arg(trace)));
    }
    QVERIFY(!rig.alarm().ownSound());
    rig.alarm().stop();
    const qint64 stopped = sink_->nowMs();
    QVERIFY(sink_->waitUntil(stopped + 2000));
    QVERIFY2(sink_->levelDb(stopped + 1000, stopped + 2000) < kSilence,
             qPrintable(sink_->levels(stopped, stopped + 2000, 250)));
    QCOMPARE(rig.player()->volume(), 0);
    QCOMPARE(rig.alarm().phase(), Alarm::Phase::Off);  // a single alarm is done
    QVERIFY(!rig.alarm().setting().on);
  }

  // A dead station: the alarm's own sound plays on its own player, over and over until
  // the answer; the main player keeps the station's locator.
  void deadStationGivesTheAlarmsOwnSound_data() {
    QTest::addColumn<QString>("path");    // on the stream server; empty: a refused connection
    QTest::addColumn<int>("watchdogMs");  // the main player's: how long it waits for data
    QTest::addColumn<int>("earliestMs");
    QTest::addColumn<int>("latestMs");
    const int watchdog = PlayerOptions().watchdogMs;
    QTest::newRow("connection refused: at once") << QString() << watchdog << 0 << 3000;
    QTest::newRow("no answer: when the player gives up")
        << QStringLiteral("/silent") << watchdog << watchdog - 500 << watchdog + 2500;
    QTest::newRow("no answer, a patient player: after 15 s")
        << QStringLiteral("/silent") << 60000 << Alarm::kStationWaitMs - 500 << Alarm::kStationWaitMs + 2500;
  }
  void deadStationGivesTheAlarmsOwnSound() {
    QFETCH(QString, path);
    QFETCH(int, watchdogMs);
    QFETCH(int, earliestMs);
    QFETCH(int, latestMs);
    qputenv("KVELORA_PLAYER_WATCHDOG_MS", QByteArray::number(watchdogMs));
    Rig rig;
    qunsetenv("KVELORA_PLAYER_WATCHDOG_MS");
    QTRY_VERIFY_WITH_TIMEOUT(!rig.timers->sound().locator().isEmpty(), 5000);
    Form1->sTrackBar1->setValue(0);
    const QString station = path.isEmpty() ? StreamServer::refusedUrl() : streams_->url(path);
    QElapsedTimer elapsed;
    elapsed.start();
    ringAlarm(rig, alarmOn(rig, station, 80));
    QTRY_VERIFY_WITH_TIMEOUT(rig.alarm().ownSound(), 20000);
    const qint64 took = elapsed.elapsed();
    QVERIFY2(took >= earliestMs && took <= latestMs, qPrintable(QStringLiteral("after %1 ms").arg(took)));
    const qint64 from = sink_->nowMs();
    // The sound is 3.6 s long: over 11 s, every second has some of it.
    QVERIFY(sink_->waitUntil(from + 12000));
    const QString trace = sink_->levels(from, from + 12000, 1000);
    for (qint64 at = from + 1000; at < from + 12000; at += 1000)
      QVERIFY2(sink_->levelDb(at, at + 1000) > -80, qPrintable(trace));
    QVERIFY2(sink_->levelDb(from + 9000, from + 12000) > -45, qPrintable(trace));
    QCOMPARE(rig.player()->URL(), station);
    QVERIFY(!playing(rig.player()));
    rig.alarm().stop();
    QVERIFY(!rig.alarm().ownSound());
    const qint64 stopped = sink_->nowMs();
    QVERIFY(sink_->waitUntil(stopped + 2000));
    QVERIFY2(sink_->levelDb(stopped + 1000, stopped + 2000) < kSilence,
             qPrintable(sink_->levels(stopped, stopped + 2000, 250)));
    QCOMPARE(rig.player()->URL(), station);
  }

  // A station that sounded and then went off the air: the player reopens it, and if it
  // is not back within 15 s the alarm's own sound plays.
  void droppedStationGivesTheAlarmsOwnSound() {
    StreamServer station;
    Rig rig;
    QTRY_VERIFY_WITH_TIMEOUT(!rig.timers->sound().locator().isEmpty(), 5000);
    ringAlarm(rig, alarmOn(rig, station.url(QStringLiteral("/tone.mp3")), 80));
    QTRY_VERIFY_WITH_TIMEOUT(playing(rig.player()), 10000);
    QTest::qWait(1000);
    QVERIFY(station.setListening(false));
    QElapsedTimer dropped;
    dropped.start();
    QTRY_VERIFY_WITH_TIMEOUT(rig.alarm().ownSound(), 25000);
    QVERIFY2(dropped.elapsed() >= Alarm::kStationWaitMs - 1000, qPrintable(QString::number(dropped.elapsed())));
    const qint64 from = sink_->nowMs();
    QVERIFY(sink_->waitUntil(from + 3000));
    QVERIFY2(sink_->levelDb(from + 1000, from + 3000) > -80, qPrintable(sink_->levels(from, from + 3000, 500)));
    rig.alarm().stop();
  }

  // Snooze silences the alarm and it rings again 9 minutes later on the clock.
  void snoozeRingsAgainNineMinutesLater() {
    Rig rig;
    Form1->sTrackBar1->setValue(30);
    const qint64 start = ringAlarm(rig, alarmOn(rig, tone(), 80));
    QVERIFY(sink_->waitUntil(start + 4000));
    QVERIFY2(sink_->levelDb(start + 3000, start + 4000) > -80, qPrintable(sink_->levels(start, start + 4000, 500)));
    const QDateTime snoozedAt = rig.clock().now();
    rig.alarm().snooze();
    QCOMPARE(rig.alarm().phase(), Alarm::Phase::Snoozed);
    QVERIFY(std::abs(snoozedAt.addSecs(9 * 60).msecsTo(rig.alarm().nextAt())) < 2000);
    QCOMPARE(rig.player()->volume(), 30);
    const qint64 quiet = sink_->nowMs();
    QVERIFY(sink_->waitUntil(quiet + 3000));
    QVERIFY2(sink_->levelDb(quiet + 1000, quiet + 3000) < kSilence,
             qPrintable(sink_->levels(quiet, quiet + 3000, 250)));
    rig.moveAndLook(8 * 60 * 1000);
    QCOMPARE(rig.alarm().phase(), Alarm::Phase::Snoozed);
    rig.moveAndLook(62 * 1000);
    QCOMPARE(rig.alarm().phase(), Alarm::Phase::Ringing);
    const qint64 again = sink_->nowMs();
    QVERIFY(sink_->waitUntil(again + 6000));
    QVERIFY2(sink_->levelDb(again + 5000, again + 6000) > -60, qPrintable(sink_->levels(again, again + 6000, 500)));
    rig.alarm().stop();
    QCOMPARE(rig.player()->volume(), 30);
  }

  // The machine slept past the alarm: the wall clock jumps eight hours. The alarm rings
  // late, when the clock's own look finds the jump, or at once when logind says the
  // machine resumed.
  void wallClockJumpAsAfterSuspend_data() {
    QTest::addColumn<bool>("logind");
    QTest::newRow("the clock's own look") << false;
    QTest::newRow("logind's PrepareForSleep(false)") << true;
  }
  void wallClockJumpAsAfterSuspend() {
    QFETCH(bool, logind);
    std::unique_ptr<SessionBus> bus;
    QDBusConnection login(QString{});
    if (logind) {
      bus = std::make_unique<SessionBus>();
      QVERIFY(!bus->address().isEmpty());
      login = QDBusConnection::connectToBus(bus->address(), QStringLiteral("test-logind"));
      QVERIFY(login.registerService(QStringLiteral("org.freedesktop.login1")));
    }
    {
      Rig rig(logind ? bus->address() : QString());
      if (logind)
        QTRY_VERIFY_WITH_TIMEOUT(rig.timers->resumeWatch().subscribed(), 5000);
      else
        rig.clock().setMaxLookMs(500);
      QSignalSpy jumps(&rig.clock(), &Clock::jumped);
      AlarmSetting setting = alarmOn(rig, tone(), 80);
      setting.time = setting.time.addSecs(2 * 3600);
      rig.alarm().configure(setting);
      const QDateTime due = rig.alarm().nextAt();
      rig.move(8LL * 3600 * 1000);  // asleep, and now awake
      QTest::qWait(100);
      if (logind) {
        QVERIFY(login.send(QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                      QStringLiteral("org.freedesktop.login1.Manager"),
                                                      QStringLiteral("PrepareForSleep"))
                           << false));
      }
      QElapsedTimer elapsed;
      elapsed.start();
      QTRY_COMPARE_WITH_TIMEOUT(rig.alarm().phase(), Alarm::Phase::Ringing, 5000);
      QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));
      QVERIFY(rig.clock().now() > due.addSecs(3600));
      if (!logind) {
        QVERIFY(!jumps.isEmpty());
        QVERIFY(jumps.constLast().at(0).toLongLong() > 7LL * 3600 * 1000);
      }
      const qint64 start = sink_->nowMs();
      QVERIFY(sink_->waitUntil(start + 6000));
      QVERIFY2(sink_->levelDb(start + 5000, start + 6000) > -60, qPrintable(sink_->levels(start, start + 6000, 500)));
      rig.alarm().stop();
    }
    if (logind) QDBusConnection::disconnectFromBus(QStringLiteral("test-logind"));
  }

 private:
  // dB of level for each dB of the glide's curve: 6 dB a second over a 10 s, 60 dB glide.
  static double loudnessSlope() { return 6.0; }
};

QTEST_MAIN(TimersSoundTest)
#include "test_timers_sound.moc"
