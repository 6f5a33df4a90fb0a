// The timers' rules on a clock the test sets: when an alarm's next time is, which of
// several due together fires and which is overruled, a jump of the wall clock, the
// sleep timer's end and what cancelling, extending or the user's volume do to a fade,
// and the timers' settings file read back, or read when it holds nonsense. The player
// here only records the volumes it is given; the sound itself is test_timers_sound's.
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include "support/Doubles.h"
#include "timers/Alarm.h"
#include "timers/Clock.h"
#include "timers/SleepTimer.h"
#include "timers/TimerSettings.h"

namespace {

// The data rows count days from this Friday: addDays(1) is Saturday, addDays(2) Sunday and
// addDays(3) Monday.
const QDate kFriday(2026, 12, 11);

// Times are built in UTC, so the expected values do not depend on the machine's time zone or its
// clock changes.
QDateTime utc(const QDate& date, int hour, int minute, int second = 0) {
  return QDateTime(date, QTime(hour, minute, second), QTimeZone::utc());
}

// Gives the short names the severalDueAtOnce rows are written in. The return after the switch
// covers a value that matches none of the cases.
QString kindName(TimedKind kind) {
  switch (kind) {
    case TimedKind::Alarm: return QStringLiteral("alarm");
    case TimedKind::SleepTimer: return QStringLiteral("sleep");
    case TimedKind::Recording: return QStringLiteral("recording");
  }
  return {};
}

// Any name other than "alarm" or "sleep" becomes Recording, a misspelled one included.
TimedKind kindNamed(const QString& name) {
  if (name == QStringLiteral("alarm")) return TimedKind::Alarm;
  if (name == QStringLiteral("sleep")) return TimedKind::SleepTimer;
  return TimedKind::Recording;
}

// A clock stopped at a time the test moves.
struct SetClock {
  // The source reads the member now on every call, so assigning set.now moves the clock. The clock
  // sees the new time at its next look.
  SetClock() {
    clock.setSource([this] { return now; });
  }
  // Starts at 22:00 on the Friday. sleepTimerEnd relies on this: 21:30 has already passed, and 45
  // minutes on gives 22:45.
  QDateTime now = utc(kFriday, 22, 0);
  Clock clock;
};

}  // namespace

class TimersClockTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // expected is the first occurrence strictly after "after". The row at 07:00 exactly gets
  // tomorrow's 07:00, not the same instant.
  void nextAlarmTime_data() {
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QDateTime>("expected");
    // The repeat is carried as an int in the table and cast back to AlarmRepeat in nextAlarmTime.
    const int once = int(AlarmRepeat::Once), daily = int(AlarmRepeat::Daily), weekdays = int(AlarmRepeat::Weekdays);
    const QTime seven(7, 0);
    QTest::newRow("once, later today") << utc(kFriday, 6, 0) << seven << once << utc(kFriday, 7, 0);
    QTest::newRow("once, at the very time: tomorrow")
        << utc(kFriday, 7, 0) << seven << once << utc(kFriday.addDays(1), 7, 0);
    QTest::newRow("once, passed: tomorrow") << utc(kFriday, 8, 0) << seven << once << utc(kFriday.addDays(1), 7, 0);
    QTest::newRow("daily, Saturday after the time: Sunday")
        << utc(kFriday.addDays(1), 8, 0) << seven << daily << utc(kFriday.addDays(2), 7, 0);
    // From Friday 08:00, Saturday and Sunday are skipped, so the answer is kFriday plus 3 days,
    // Monday 07:00.
    QTest::newRow("weekdays, Friday after the time: Monday")
        << utc(kFriday, 8, 0) << seven << weekdays << utc(kFriday.addDays(3), 7, 0);
    QTest::newRow("weekdays, Saturday morning: Monday")
        << utc(kFriday.addDays(1), 6, 0) << seven << weekdays << utc(kFriday.addDays(3), 7, 0);
    QTest::newRow("weekdays, Monday a second before")
        << utc(kFriday.addDays(3), 6, 59, 59) << seven << weekdays << utc(kFriday.addDays(3), 7, 0);
    // Kyiv's clocks go from 03:00 to 04:00 on 29 March 2026: 03:30 never shows.
    const QTimeZone kyiv("Europe/Kyiv");
    // The row is added only where the system's zone database knows the zone. The expected 04:30 is
    // the skipped 03:30 moved on by the hour the change removes.
    if (kyiv.isValid()) {
      QTest::newRow("a time the spring change skips")
          << QDateTime(QDate(2026, 3, 28), QTime(23, 0), kyiv) << QTime(3, 30) << daily
          << QDateTime(QDate(2026, 3, 29), QTime(4, 30), kyiv);
    }
  }
  void nextAlarmTime() {
    QFETCH(QDateTime, after);
    QFETCH(QTime, time);
    QFETCH(int, repeat);
    QFETCH(QDateTime, expected);
    const QDateTime next = Alarm::nextOccurrence(after, time, static_cast<AlarmRepeat>(repeat));
    QVERIFY(next.isValid());
    // Both sides are compared as UTC instants, so a result given in another zone still passes when
    // it names the same moment.
    QCOMPARE(next.toUTC(), expected.toUTC());
  }

  // The one rule: the alarm wins over the sleep timer; a recording goes on through both.
  void severalDueAtOnce_data() {
    QTest::addColumn<QStringList>("due");
    QTest::addColumn<QStringList>("running");
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QStringList>("overruled");
    // Splits on spaces and drops empty parts, so list("") is an empty list.
    const auto list = [](const char* text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); };
    QTest::newRow("the sleep timer alone") << list("sleep") << list("") << list("sleep") << list("");
    QTest::newRow("alarm and sleep timer at once") << list("sleep alarm") << list("") << list("alarm") << list("sleep");
    // A running alarm overrules a sleep timer that comes due, so nothing fires.
    QTest::newRow("the sleep timer while the alarm rings")
        << list("sleep") << list("alarm") << list("") << list("sleep");
    QTest::newRow("the alarm while the sleep timer fades")
        << list("alarm") << list("sleep") << list("alarm") << list("sleep");
    // The fired list is compared in order, and the order comes from the clock, not from
    // scheduling. Here "recording sleep alarm" is scheduled and "alarm recording" fires.
    QTest::newRow("a recording with both")
        << list("recording sleep alarm") << list("") << list("alarm recording") << list("sleep");
    QTest::newRow("a recording while both run")
        << list("recording") << list("alarm sleep") << list("recording") << list("");
    QTest::newRow("the alarm while a recording runs")
        << list("alarm") << list("recording") << list("alarm") << list("");
  }
  void severalDueAtOnce() {
    QFETCH(QStringList, due);
    QFETCH(QStringList, running);
    QFETCH(QStringList, fired);
    QFETCH(QStringList, overruled);
    SetClock set;
    QStringList firedSeen, overruledSeen;
    connect(&set.clock, &Clock::fired, this, [&](TimedKind kind) { firedSeen.append(kindName(kind)); });
    connect(&set.clock, &Clock::overruled, this, [&](TimedKind kind) { overruledSeen.append(kindName(kind)); });
    // Running kinds are set before anything is scheduled, so the clock already knows them at the
    // look that finds the due times.
    for (const QString& name : running) set.clock.setRunning(kindNamed(name), true);
    // Every due kind gets the same time, 30 s ahead, so all of them become due at one look.
    for (const QString& name : due) set.clock.schedule(kindNamed(name), set.now.addSecs(30));
    set.clock.look();
    QVERIFY(firedSeen.isEmpty() && overruledSeen.isEmpty());  // not yet due
    // 31 s passes the 30 s due time. The look that follows finds all the due kinds together.
    set.now = set.now.addSecs(31);
    set.clock.look();
    QCOMPARE(firedSeen, fired);
    QCOMPARE(overruledSeen, overruled);
    // Fired and overruled kinds alike have their due time cleared, so none of them comes up again
    // at a later look.
    for (const QString& name : due) QVERIFY(!set.clock.dueOf(kindNamed(name)).isValid());
  }

  // The wall clock moving against real time (a suspend, the time set by hand) is seen
  // at the clock's next look, and what it passed fires, late.
  void wallClockJump() {
    SetClock set;
    set.now = QDateTime::currentDateTimeUtc();
    QElapsedTimer real;
    real.start();
    qint64 shift = 0;
    // The source is the starting time plus the real time elapsed plus shift. It runs like a wall
    // clock, and setting shift makes it jump.
    set.clock.setSource([&] { return set.now.addMSecs(real.elapsed() + shift); });
    // The test relies on a look coming soon enough after the jump to be seen within the 2000 ms
    // wait below.
    set.clock.setMaxLookMs(200);
    QSignalSpy jumps(&set.clock, &Clock::jumped);
    QSignalSpy fired(&set.clock, &Clock::fired);
    const QDateTime due = set.clock.now().addSecs(2 * 3600);
    set.clock.schedule(TimedKind::Alarm, due);
    // Half a second at the ordinary pace must bring neither a firing nor a jump.
    QTest::qWait(500);
    QVERIFY(fired.isEmpty());
    QVERIFY(jumps.isEmpty());
    // The eight-hour jump passes the alarm set two hours ahead.
    shift = 8LL * 3600 * 1000;
    QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 1, 2000);
    // The fired signal's second argument is the due time and its third the time of firing. Due at
    // start plus 2 h and seen at about start plus 8 h, it fires about 6 h late, over the 5 h
    // bound.
    QCOMPARE(fired.at(0).at(1).toDateTime(), due);
    QVERIFY(fired.at(0).at(2).toDateTime() > due.addSecs(5 * 3600));
    QCOMPARE(jumps.size(), 1);
    // jumped carries the jump in milliseconds. The real time that passes between looks keeps it
    // within a second of the shift.
    QVERIFY(qAbs(jumps.at(0).at(0).toLongLong() - shift) < 1000);
  }

  // A time due soon fires on time, not at the next minute's look.
  void dueTimeFiresOnTime() {
    // No source is set, so this clock runs on its own time and the wait below is real.
    Clock clock;
    QSignalSpy fired(&clock, &Clock::fired);
    QElapsedTimer real;
    real.start();
    clock.schedule(TimedKind::SleepTimer, clock.now().addMSecs(700));
    QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 1, 3000);
    // The 650 to 1500 ms window shows the firing came near its 700 ms, not at a later periodic
    // look.
    QVERIFY2(real.elapsed() >= 650 && real.elapsed() < 1500, qPrintable(QString::number(real.elapsed())));
  }

  void sleepTimerEnd() {
    SetClock set;
    RecordingPlayer player;
    SleepTimer timer(set.clock, SleepTimerHost{&player, {}, {}, {}});
    timer.startAt(QTime(21, 30));  // passed today at 22:00: tomorrow
    QCOMPARE(timer.endsAt(), utc(kFriday.addDays(1), 21, 30));
    QCOMPARE(set.clock.dueOf(TimedKind::SleepTimer), utc(kFriday.addDays(1), 21, 29, 30));  // the fade's 30 s before
    timer.startIn(45);
    QCOMPARE(timer.endsAt(), utc(kFriday, 22, 45));
    QCOMPARE(timer.secondsLeft(), 45 * 60);
    // Extending adds 15 minutes to the 22:45 end, giving 23:00.
    timer.extend(15);
    QCOMPARE(timer.endsAt(), utc(kFriday, 23, 0));
    timer.setFadeSeconds(2);  // below the shortest fade
    QCOMPARE(timer.fadeSeconds(), SleepTimer::kMinFadeSeconds);
    // The due time follows the clamped fade: 23:00 minus 10 s is 22:59:50.
    QCOMPARE(set.clock.dueOf(TimedKind::SleepTimer), utc(kFriday, 22, 59, 50));
    timer.cancel();
    QCOMPARE(timer.phase(), SleepTimer::Phase::Off);
    QVERIFY(!set.clock.dueOf(TimedKind::SleepTimer).isValid());
    // 3723 s is 1 h 2 min 3 s, shown with hours. 754 s is 12 min 34 s, shown without them.
    QCOMPARE(SleepTimer::leftText(3723), QStringLiteral("1:02:03"));
    QCOMPARE(SleepTimer::leftText(754), QStringLiteral("12:34"));
  }

  // What ends a fade early, and the volume the player is left with.
  void fadeEndedEarly_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("volumeAfter");
    QTest::addColumn<int>("phaseAfter");
    QTest::newRow("cancelled: the volume before") << QStringLiteral("cancel") << 70 << int(SleepTimer::Phase::Off);
    QTest::newRow("the user's volume stays") << QStringLiteral("user") << 33 << int(SleepTimer::Phase::Off);
    QTest::newRow("extended: the volume before, counting again")
        << QStringLiteral("extend") << 70 << int(SleepTimer::Phase::Counting);
    QTest::newRow("the alarm: the volume before") << QStringLiteral("alarm") << 70 << int(SleepTimer::Phase::Off);
  }
  void fadeEndedEarly() {
    QFETCH(QString, how);
    QFETCH(int, volumeAfter);
    QFETCH(int, phaseAfter);
    SetClock set;
    RecordingPlayer player;
    player.stateValue.state = PlayerState::Playing;
    player.volumeValue = 70;
    int stops = 0;
    // The host's second member is called when the timer stops playback. Counting it shows that no
    // way of ending the fade here stops the stream.
    SleepTimer timer(set.clock, SleepTimerHost{&player, [&] { ++stops; }, {}, {}});
    timer.startIn(10);
    // Ten minutes less 30 s is where the fade begins with its default length.
    set.now = set.now.addSecs(10 * 60 - 30);
    set.clock.look();
    QCOMPARE(timer.phase(), SleepTimer::Phase::Fading);
    // The fade's ticks run on real time, not the set clock, so this waits until they have taken
    // the volume below 60.
    QTRY_VERIFY(player.volumeValue < 60);
    if (how == QStringLiteral("cancel")) timer.cancel();
    if (how == QStringLiteral("extend")) timer.extend(15);
    if (how == QStringLiteral("user")) {
      player.setVolume(33);
      timer.userSetVolume();
    }
    if (how == QStringLiteral("alarm")) {
      // An alarm due now rings at this look and overrules the fading sleep timer.
      set.clock.schedule(TimedKind::Alarm, set.now);
      set.clock.look();
    }
    QCOMPARE(int(timer.phase()), phaseAfter);
    // Every row gets back the 70 from before the fade, except the user's row, which keeps its own
    // 33.
    QCOMPARE(player.volumeValue, volumeAfter);
    const int calls = int(player.calls.size());
    QTest::qWait(600);  // the fade's ticks have stopped
    QCOMPARE(int(player.calls.size()), calls);
    QCOMPARE(stops, 0);
  }

  // Nothing plays when the timer is due: it stops (nothing) and, if asked, ends the
  // program, unless an alarm is set, which a program that ended could not ring.
  void dueWithNothingPlaying_data() {
    QTest::addColumn<bool>("quitWhenDone");
    QTest::addColumn<bool>("alarmSet");
    QTest::addColumn<int>("quits");
    QTest::newRow("stop only") << false << false << 0;
    QTest::newRow("and end the program") << true << false << 1;
    QTest::newRow("an alarm is set: the program stays") << true << true << 0;
  }
  void dueWithNothingPlaying() {
    QFETCH(bool, quitWhenDone);
    QFETCH(bool, alarmSet);
    QFETCH(int, quits);
    SetClock set;
    RecordingPlayer player;
    // The player is stopped, so the timer has no fade to run when it comes due.
    player.stateValue.state = PlayerState::Stopped;
    int stops = 0, quitCalls = 0;
    SleepTimer timer(set.clock,
                     SleepTimerHost{&player, [&] { ++stops; }, [&] { ++quitCalls; }, [alarmSet] { return alarmSet; }});
    timer.setQuitWhenDone(quitWhenDone);
    timer.startIn(5);
    // The clock moves straight to the end time, five minutes on.
    set.now = set.now.addSecs(5 * 60);
    set.clock.look();
    QCOMPARE(timer.phase(), SleepTimer::Phase::Off);
    QCOMPARE(stops, 1);
    QCOMPARE(quitCalls, quits);
    // No volume of 0 was recorded, so no fade ran.
    QVERIFY(!player.calls.contains(QStringLiteral("volume=0")));
  }

  void settingsReadBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath(TimerSettings::kFileName);
    TimerSettingsData data;
    // The station name is non-Latin text and the URL holds ? and &. Reading must still return
    // exactly what was written.
    data.sleep = SleepTimerSetting{25, true, QTime(1, 15), 120, true};
    data.alarm.on = true;
    data.alarm.time = QTime(6, 45);
    data.alarm.repeat = AlarmRepeat::Weekdays;
    data.alarm.stationName = QStringLiteral("Радіо «Промінь»");
    data.alarm.stationUrl = QStringLiteral("http://example.test/stream?a=1&b=2");
    data.alarm.headers = StreamHeaders{QStringLiteral("Agent/1.0"), QStringLiteral("http://example.test/")};
    data.alarm.level = 35;
    data.alarm.riseSeconds = 90;
    QVERIFY(TimerSettings::write(path, data));
    // The whole struct is compared, so every field has to survive the round trip.
    QCOMPARE(TimerSettings::read(path), data);
  }

  // Each row puts one bad value in a file that has no other keys.
  void settingsFileWithNonsense_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("no minutes") << QStringLiteral("SleepTimer/Minutes") << QVariant(0);
    QTest::newRow("more minutes than a day") << QStringLiteral("SleepTimer/Minutes") << QVariant(100000);
    QTest::newRow("minutes as words") << QStringLiteral("SleepTimer/Minutes") << QVariant(QStringLiteral("багато"));
    QTest::newRow("a fade too short") << QStringLiteral("SleepTimer/FadeSeconds") << QVariant(5);
    QTest::newRow("a fade too long") << QStringLiteral("SleepTimer/FadeSeconds") << QVariant(301);
    QTest::newRow("no such time") << QStringLiteral("Alarm/Time") << QVariant(QStringLiteral("25:61"));
    QTest::newRow("an unknown repeat") << QStringLiteral("Alarm/Repeat") << QVariant(QStringLiteral("hourly"));
    QTest::newRow("a silent level") << QStringLiteral("Alarm/Level") << QVariant(0);
    QTest::newRow("a level over full") << QStringLiteral("Alarm/Level") << QVariant(1000);
    QTest::newRow("a rise of an hour") << QStringLiteral("Alarm/RiseSeconds") << QVariant(3600);
    QTest::newRow("a user agent with a line break")
        << QStringLiteral("Alarm/UserAgent") << QVariant(QStringLiteral("Agent\r\nX-Other: 1"));
    QTest::newRow("a referrer with a control character")
        << QStringLiteral("Alarm/Referrer") << QVariant(QStringLiteral("http://a.test/\x01"));
    QTest::newRow("an address of a megabyte")
        << QStringLiteral("Alarm/StationUrl") << QVariant(QStringLiteral("http://a.test/") + QString(1 << 20, u'a'));
  }
  void settingsFileWithNonsense() {
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(TimerSettings::kFileName);
    {
      QSettings file(path, QSettings::IniFormat);
      file.setValue(key, value);
    }
    // Every other key is missing, so only the defaults match. That shows the bad value was dropped
    // and not kept.
    QCOMPARE(TimerSettings::read(path), TimerSettingsData{});
  }
};

QTEST_MAIN(TimersClockTest)
#include "test_timers_clock.moc"
