// Scheduled recording in the program as it is wired: the real player on a local ICY
// radio, the recorder, the timers' clock on a wall clock the test moves, the schedule's
// file in the data folder and its group on the "Записи" page. When due it switches to
// the station (saying so), records it into a file, and at the end stops and goes back
// to what played before, or to silence. A plan survives a restart: before its start,
// during it (the rest of its time is recorded) and after its end (reported missed).
// The user choosing another station ends it. Plans that cannot run are refused in words.
#include <QComboBox>
#include <QDBusConnection>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/RecordingWiring.h"
#include "app/ScheduleWiring.h"
#include "app/TimersWiring.h"
#include "platform/Services.h"
#include "player/MediaPlayer.h"
#include "recording/Recorder.h"
#include "recording/RecordingsFolder.h"
#include "recording/ScheduleFile.h"
#include "support/Doubles.h"
#include "support/Harness.h"
#include "support/LiveHls.h"
#include "support/SessionBus.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/TestFiles.h"
#include "timers/Clock.h"
#include "windows/Unit1.h"
#include "windows/stations/RecordingsPage.h"
#include "windows/stations/ScheduleBox.h"
#include "windows/stations/StationsWindow.h"

using recording::RecordingSchedule;
using recording::ScheduledRecording;
using recording::ScheduleFile;
using recording::ScheduleKept;
using Phase = RecordingSchedule::Phase;

// A desktop's notification service, as far as the schedule uses it: it records the calls.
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

 public Q_SLOTS:
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int) {
    shown.append({summary, body, actions, hints});
    return uint(shown.size());
  }
};

namespace {

const QDateTime kNow(QDate(2026, 3, 2), QTime(20, 0));

StationChoice station(const StreamServer& server, const QString& name) {
  return StationChoice{name, server.url(QStringLiteral("/radio.mp3?station=") + name), {}, {}, titles::Encoding::Utf8};
}

// The program's parts around the schedule, on the real player.
class Rig {
 public:
  explicit Rig(SilentPlayer& silent) : harness_(options(silent)) {}
  ~Rig() {
    schedule.reset();
    timers.reset();
    recording.reset();
    harness_.stop();
  }

  // Starts the program's parts; `kept` is what the schedule's file holds from the last run.
  void start(const ScheduleKept& kept = {}, const QDBusConnection& bus = QDBusConnection(QString())) {
    harness_.start();
    services().dataFolder = harness_.folder();
    putFile(harness_.folder() + recording::RecordingsFolder::kChoiceFile, recordings.path().toUtf8() + "\n");
    if (kept.plan.isSet()) QVERIFY(ScheduleFile::write(filePath(), kept));
    recording = std::make_unique<RecordingWiring>();
    TimersWiring::Options timerOptions;
    timerOptions.dataFolder = harness_.folder();
    timerOptions.systemBusAddress = QStringLiteral("unix:path=/nonexistent");
    timerOptions.makeSoundPlayer = [] { return new RecordingPlayer(); };
    timers = std::make_unique<TimersWiring>(timerOptions);
    timers->clock().setSource([this] { return now; });
    Form1->N2Click();  // the stations window, with the "Записи" page and its group
    schedule = std::make_unique<ScheduleWiring>(*recording, *timers, ScheduleWiring::Options{harness_.folder(), bus});
    QTRY_VERIFY(schedule->loaded());
    QVERIFY(box());
  }

  void moveTo(const QDateTime& to) {
    now = to;
    timers->clock().look();
  }
  void play(const StationChoice& choice) {
    Form1->playStation(choice);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->WMP->nowPlaying()->state().state, PlayerState::Playing, 10000);
  }
  RecordingSchedule& plan() const { return schedule->schedule(); }
  recording::Recorder& recorder() const { return *recording->recorder(); }
  ScheduleBox* box() const { return schedule->box(); }
  QString said() const { return box()->status->text(); }
  QString filePath() const { return harness_.folder() + ScheduleFile::kFileName; }
  QString locator() const { return Form1->WMP->nowPlaying()->station().locator; }
  PlayerState state() const { return Form1->WMP->nowPlaying()->state().state; }
  QStringList finishedFiles() const {
    return QDir(recordings.path()).entryList({QStringLiteral("*.mp3")}, QDir::Files);
  }

  QTemporaryDir recordings;
  QDateTime now = kNow;
  std::unique_ptr<RecordingWiring> recording;
  std::unique_ptr<TimersWiring> timers;
  std::unique_ptr<ScheduleWiring> schedule;

 private:
  static Harness::Options options(SilentPlayer& silent) {
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = silent.wavPath(QStringLiteral("main.wav"));
    return options;
  }
  Harness harness_;
};

}  // namespace

class RecordingScheduleTest : public QObject {
  Q_OBJECT
  SilentPlayer silent_;

  // Waits until the schedule records, and a song's file is being written.
  static void waitRecording(Rig& rig) {
    QTRY_COMPARE_WITH_TIMEOUT(rig.plan().phase(), Phase::Recording, 15000);
    QVERIFY(rig.recorder().isRecording());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.recorder().currentFile().isEmpty(), 15000);
  }

 private Q_SLOTS:
  // Due: the station is switched to (unless it plays), recorded into a file; at the end
  // the recorder stops and what played before plays again, or nothing.
  void runsAndGoesBack_data() {
    QTest::addColumn<QString>("before");  // the station playing before, empty: nothing
    QTest::newRow("another station plays") << QStringLiteral("А");
    QTest::newRow("nothing plays") << QString();
    QTest::newRow("the same station plays") << QStringLiteral("Б");
  }
  void runsAndGoesBack() {
    QFETCH(QString, before);
    StreamServer server;
    server.setIcyTitle("Передача");
    Rig rig(silent_);
    rig.start();
    if (!before.isEmpty()) rig.play(station(server, before));
    const StationChoice scheduled = station(server, QStringLiteral("Б"));
    const ScheduledRecording plan{scheduled, kNow.addSecs(120), 30};
    QCOMPARE(rig.plan().plan(plan), QString());
    QCOMPARE(rig.timers->clock().dueOf(TimedKind::Recording), plan.start);
    QTRY_COMPARE(ScheduleFile::read(rig.filePath()).plan, plan);
    QVERIFY2(rig.said().contains(QStringLiteral("Заплановано: «Б», 02.03.2026 20:02, 30 хв.")), qPrintable(rig.said()));

    rig.moveTo(plan.start.addSecs(5));
    const bool switches = before != QStringLiteral("Б");
    QVERIFY2(rig.said().contains(switches ? QStringLiteral("перемикаю на «Б», запис до 20:32")
                                          : QStringLiteral("записую «Б» до 20:32")),
             qPrintable(rig.said()));
    QCOMPARE(rig.locator(), scheduled.locator);
    waitRecording(rig);
    // What the file keeps now lets a restart go back to the station that played.
    QTRY_VERIFY(ScheduleFile::read(rig.filePath()).begun);
    const ScheduleKept kept = ScheduleFile::read(rig.filePath());
    QCOMPARE(kept.earlierPlayed, !before.isEmpty());
    if (!before.isEmpty()) QCOMPARE(kept.earlier.locator, station(server, before).locator);
    QTest::qWait(1500);  // some of the show

    rig.moveTo(plan.end());
    QCOMPARE(rig.plan().phase(), Phase::Off);
    QVERIFY(!rig.recorder().isRecording());
    QTRY_COMPARE(rig.finishedFiles().size(), 1);
    QVERIFY(QFileInfo(QDir(rig.recordings.path()).filePath(rig.finishedFiles()[0])).size() > 4000);
    if (before.isEmpty()) {
      QTRY_COMPARE(rig.state(), PlayerState::Stopped);
      QVERIFY2(rig.said().contains(QStringLiteral("Відтворення зупинено.")), qPrintable(rig.said()));
    } else {
      QCOMPARE(rig.locator(), station(server, before).locator);
      QTRY_COMPARE_WITH_TIMEOUT(rig.state(), PlayerState::Playing, 10000);
      QCOMPARE(rig.said().contains(QStringLiteral("Знову грає «А».")), switches);
    }
    QVERIFY(rig.said().startsWith(QStringLiteral("Запис за розкладом завершено.")));
    QTRY_VERIFY(!ScheduleFile::read(rig.filePath()).plan.isSet());
  }

  // A TV channel (HLS, which libVLC opens itself) is recorded as soon as it plays, by
  // opening it again, not after the wait given to a radio stream.
  void recordsATvChannel() {
    LiveHls channel;
    Rig rig(silent_);
    rig.start();
    rig.plan().setStartWaitMs(60000);
    const StationChoice tv{QStringLiteral("ТБ"), channel.url(), {}, {}, titles::Encoding::Auto};
    const ScheduledRecording plan{tv, kNow.addSecs(60), 10};
    QCOMPARE(rig.plan().plan(plan), QString());
    rig.moveTo(plan.start);
    QTRY_COMPARE_WITH_TIMEOUT(rig.plan().phase(), Phase::Recording, 20000);
    QVERIFY(rig.recorder().isCopying());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.recorder().currentFile().isEmpty(), 15000);
    // The page says that the channel was opened a second time for the recording.
    auto* page = Form1->stationsWindow()->tabs->findChild<RecordingsPage*>();
    QVERIFY(page);
    QTRY_VERIFY2(page->status->text().contains(QStringLiteral("друге з'єднання з сервером")),
                 qPrintable(page->status->text()));
    QTest::qWait(2000);
    rig.moveTo(plan.end());
    QVERIFY(!rig.recorder().isRecording());
    QTRY_COMPARE_WITH_TIMEOUT(QDir(rig.recordings.path()).entryList({QStringLiteral("*.ts")}, QDir::Files).size(), 1,
                              10000);
  }

  // The user choosing another station ends the scheduled recording, saying so; the
  // station chosen plays on, also past the end time.
  void anotherStationEndsIt() {
    StreamServer server;
    server.setIcyTitle("Передача");
    Rig rig(silent_);
    rig.start();
    rig.play(station(server, QStringLiteral("А")));
    const ScheduledRecording plan{station(server, QStringLiteral("Б")), kNow.addSecs(60), 10};
    QCOMPARE(rig.plan().plan(plan), QString());
    rig.moveTo(plan.start);
    waitRecording(rig);

    const StationChoice chosen = station(server, QStringLiteral("В"));
    rig.play(chosen);
    QCOMPARE(rig.plan().phase(), Phase::Off);
    QVERIFY(!rig.recorder().isRecording());
    QVERIFY2(
        rig.said().contains(QStringLiteral("Запис за розкладом завершено раніше часу. Запис зупинено: вибрано іншу "
                                           "станцію.")),
        qPrintable(rig.said()));
    rig.moveTo(plan.end().addSecs(1));
    QCOMPARE(rig.locator(), chosen.locator);
    QCOMPARE(rig.state(), PlayerState::Playing);
    QTRY_VERIFY(!ScheduleFile::read(rig.filePath()).plan.isSet());
  }

  // A scheduled station that does not play (a refused connection, or a server that
  // never answers within the wait) is given up, saying so, and what played before
  // plays again.
  void stationThatDoesNotPlay_data() {
    QTest::addColumn<QString>("path");  // empty: a refused connection
    QTest::newRow("refused") << QString();
    QTest::newRow("never answers") << QStringLiteral("/silent");
  }
  void stationThatDoesNotPlay() {
    QFETCH(QString, path);
    StreamServer server;
    server.setIcyTitle("Передача");
    Rig rig(silent_);
    rig.start();
    rig.plan().setStartWaitMs(1500);
    const StationChoice before = station(server, QStringLiteral("А"));
    rig.play(before);
    const StationChoice dead{
        QStringLiteral("Н"), path.isEmpty() ? StreamServer::refusedUrl() : server.url(path), {}, {}, {}};
    const ScheduledRecording plan{dead, kNow.addSecs(60), 10};
    QCOMPARE(rig.plan().plan(plan), QString());
    rig.moveTo(plan.start);
    QTRY_COMPARE_WITH_TIMEOUT(rig.plan().phase(), Phase::Off, 10000);
    QVERIFY2(rig.said().contains(QStringLiteral("Запис за розкладом не почався: станція «Н» не грає. Знову грає «А».")),
             qPrintable(rig.said()));
    QVERIFY(!rig.recorder().isRecording());
    QCOMPARE(rig.locator(), before.locator);
    QTRY_COMPARE_WITH_TIMEOUT(rig.state(), PlayerState::Playing, 10000);
  }

  // What the last run left in the schedule's file, taken up at the next start.
  void keptAcrossRestart_data() {
    QTest::addColumn<int>("startSecs");  // the plan's start against now
    QTest::addColumn<bool>("begun");
    QTest::addColumn<bool>("records");  // the start records at once
    QTest::addColumn<QString>("said");
    QTest::newRow("before its start") << 600 << false << false << QStringLiteral("Заплановано: «Б», 02.03.2026 20:10");
    QTest::newRow("restarted during it") << -120 << true << true << QStringLiteral("перемикаю на «Б», запис до 20:08");
    QTest::newRow("its start passed while not running") << -120 << false << true << QStringLiteral("перемикаю на «Б»");
    QTest::newRow("its end passed while not running")
        << -720 << true << false << QStringLiteral("Запис за розкладом («Б», 02.03.2026 19:48) пропущено");
  }
  void keptAcrossRestart() {
    QFETCH(int, startSecs);
    QFETCH(bool, begun);
    QFETCH(bool, records);
    QFETCH(QString, said);
    StreamServer server;
    server.setIcyTitle("Передача");
    Rig rig(silent_);
    ScheduleKept kept;
    kept.plan = {station(server, QStringLiteral("Б")), kNow.addSecs(startSecs), 10};
    kept.begun = begun;
    // Restarted during it: the station that played before it began is kept.
    kept.earlierPlayed = begun;
    if (begun) kept.earlier = station(server, QStringLiteral("А"));
    rig.start(kept);
    if (records) {
      waitRecording(rig);
      QCOMPARE(rig.locator(), kept.plan.station.locator);
      QCOMPARE(rig.timers->clock().dueOf(TimedKind::Recording), kept.plan.end());
    }
    QVERIFY2(rig.said().contains(said), qPrintable(rig.said()));
    if (startSecs > 0) {
      QCOMPARE(rig.plan().phase(), Phase::Waiting);
      QCOMPARE(rig.plan().planned(), kept.plan);
      QCOMPARE(rig.timers->clock().dueOf(TimedKind::Recording), kept.plan.start);
      QCOMPARE(ScheduleFile::read(rig.filePath()).plan, kept.plan);
    } else if (!records) {
      QCOMPARE(rig.plan().phase(), Phase::Off);
      QVERIFY(!rig.timers->clock().dueOf(TimedKind::Recording).isValid());
      QTRY_VERIFY(!ScheduleFile::read(rig.filePath()).plan.isSet());
      QVERIFY(rig.locator() != kept.plan.station.locator);  // nothing was switched to
    } else {
      rig.moveTo(kept.plan.end());
      QCOMPARE(rig.plan().phase(), Phase::Off);
      QTRY_COMPARE(rig.finishedFiles().size(), 1);
      if (begun)
        QCOMPARE(rig.locator(), kept.earlier.locator);
      else
        QTRY_COMPARE(rig.state(), PlayerState::Stopped);
    }
  }

  // A suspend that spans the whole of it: on waking it is reported missed, and nothing
  // is switched to.
  void sleptThroughIt() {
    StreamServer server;
    Rig rig(silent_);
    rig.start();
    const ScheduledRecording plan{station(server, QStringLiteral("Б")), kNow.addSecs(60), 5};
    QCOMPARE(rig.plan().plan(plan), QString());
    rig.moveTo(plan.end().addSecs(30));
    QCOMPARE(rig.plan().phase(), Phase::Off);
    QVERIFY2(rig.said().contains(QStringLiteral("пропущено: комп'ютер тоді спав")), qPrintable(rig.said()));
    QVERIFY(rig.locator() != plan.station.locator);
    QVERIFY(server.requests().isEmpty());
  }

  // The switch is told on the desktop too, as a passing notification with no answers to give.
  void saysSoOnTheDesktop() {
    SessionBus bus;
    if (bus.address().isEmpty()) QSKIP("dbus-daemon is needed");
    NotificationService service;
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), QStringLiteral("desktop"));
    QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QDBusConnection program = QDBusConnection::connectToBus(bus.address(), QStringLiteral("program"));
    StreamServer server;
    Rig rig(silent_);
    rig.start({}, program);
    const ScheduledRecording plan{station(server, QStringLiteral("Б")), kNow.addSecs(60), 5};
    QCOMPARE(rig.plan().plan(plan), QString());
    rig.moveTo(plan.start);
    QTRY_VERIFY(!service.shown.isEmpty());
    const NotificationService::Shown& shown = service.shown.last();
    QCOMPARE(shown.summary, QStringLiteral("Запис за розкладом"));
    QCOMPARE(shown.body, QStringLiteral("Запис за розкладом: перемикаю на «Б», запис до 20:06."));
    QVERIFY(shown.actions.isEmpty());
    QCOMPARE(shown.hints.value(QStringLiteral("transient")).toBool(), true);
    rig.plan().cancel();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
  }

  // Plans that cannot run are refused in words the user understands.
  void refusedPlans_data() {
    QTest::addColumn<QString>("locator");
    QTest::addColumn<int>("startSecs");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("error");
    const QString radio = QStringLiteral("http://radio.test/live");
    QTest::newRow("in the past") << radio << -60 << 10 << QStringLiteral("Час початку вже минув");
    QTest::newRow("right now") << radio << 0 << 10 << QStringLiteral("Час початку вже минув");
    QTest::newRow("no length") << radio << 60 << 0 << QStringLiteral("Тривалість запису має бути більшою за нуль");
    QTest::newRow("too long") << radio << 60 << ScheduledRecording::kMaxMinutes + 1
                              << QStringLiteral("не може бути більшою за 1440 хвилин");
    QTest::newRow("no station") << QString() << 60 << 10 << QStringLiteral("Оберіть станцію");
    QTest::newRow("not an address") << QStringLiteral("радіо") << 60 << 10 << QStringLiteral("не вдалося розпізнати");
    QTest::newRow("an address with no host")
        << QStringLiteral("javascript:alert(1)") << 60 << 10 << QStringLiteral("не вдалося розпізнати");
    QTest::newRow("a good plan") << radio << 60 << 10 << QString();
  }
  void refusedPlans() {
    QFETCH(QString, locator);
    QFETCH(int, startSecs);
    QFETCH(int, minutes);
    QFETCH(QString, error);
    const ScheduledRecording plan{StationChoice{QStringLiteral("Р"), locator, {}, {}, {}}, kNow.addSecs(startSecs),
                                  minutes};
    const QString said = RecordingSchedule::check(plan, kNow);
    QVERIFY2(error.isEmpty() ? said.isEmpty() : said.contains(error), qPrintable(said));
  }

  // The group on the "Записи" page: the station playing is offered first; a refused plan
  // says why, a good one is shown, and "Скасувати" drops it.
  void pageControls() {
    StreamServer server;
    server.setIcyTitle("Передача");
    Rig rig(silent_);
    rig.start();
    rig.play(station(server, QStringLiteral("А")));
    StationsWindow* window = Form1->stationsWindow();
    RecordingsPage* page = window->tabs->findChild<RecordingsPage*>();
    QVERIFY(page);
    window->tabs->setCurrentWidget(page);
    ScheduleBox* box = rig.box();
    QCOMPARE(box->parentWidget(), page);
    QCOMPARE(box->title(), QStringLiteral("Запис за розкладом"));
    QVERIFY(box->stationBox->count() >= 1);
    QCOMPARE(box->stationBox->itemText(0), QStringLiteral("Та, що грає: А"));
    QVERIFY(!box->cancelButton->isEnabled());

    box->startBox->setDateTime(kNow.addSecs(3600));
    box->minutesBox->setValue(0);
    box->planButton->click();
    QCOMPARE(rig.plan().phase(), Phase::Off);
    QVERIFY2(box->status->text().contains(QStringLiteral("Тривалість запису має бути більшою за нуль")),
             qPrintable(box->status->text()));

    box->minutesBox->setValue(45);
    box->planButton->click();
    QCOMPARE(rig.plan().phase(), Phase::Waiting);
    QCOMPARE(rig.plan().planned().station.locator, station(server, QStringLiteral("А")).locator);
    QCOMPARE(rig.plan().planned().start, kNow.addSecs(3600));
    QCOMPARE(box->status->text(), QStringLiteral("Заплановано: «А», 02.03.2026 21:00, 45 хв."));
    QVERIFY(box->cancelButton->isEnabled());

    box->cancelButton->click();
    QCOMPARE(rig.plan().phase(), Phase::Off);
    QVERIFY(!rig.timers->clock().dueOf(TimedKind::Recording).isValid());
    QVERIFY(box->status->text().startsWith(QStringLiteral("Запис за розкладом скасовано.")));
    QTRY_VERIFY(!ScheduleFile::read(rig.filePath()).plan.isSet());
  }

  // The file is the program's own, but what it holds is read with care.
  void hostileFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("taken");
    const QByteArray good = "StationName=Р\nStationUrl=http://radio.test/live\nStart=2026-03-02T18:00:00Z\n";
    QTest::newRow("a plan") << "[Schedule]\n" + good + "Minutes=30\n" << true;
    QTest::newRow("no length") << "[Schedule]\n" + good + "Minutes=0\n" << false;
    QTest::newRow("a length past a day") << "[Schedule]\n" + good + "Minutes=100000\n" << false;
    QTest::newRow("a length that is no number") << "[Schedule]\n" + good + "Minutes=many\n" << false;
    QTest::newRow("no start") << QByteArray("[Schedule]\nStationUrl=http://radio.test/live\nMinutes=30\n") << false;
    QTest::newRow("an address too long") << "[Schedule]\nStationUrl=http://" + QByteArray(5000, 'a') +
                                                "\nStart=2026-03-02T18:00:00Z\nMinutes=30\n"
                                         << false;
    QTest::newRow("nothing") << QByteArray() << false;
  }
  void hostileFile() {
    QFETCH(QByteArray, text);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(ScheduleFile::kFileName);
    putFile(path, text);
    const ScheduleKept kept = ScheduleFile::read(path);
    QCOMPARE(kept.plan.isSet(), taken);
    if (taken) {
      QCOMPARE(kept.plan.start, QDateTime(QDate(2026, 3, 2), QTime(18, 0), Qt::UTC));
      QCOMPARE(kept.plan.minutes, 30);
      QVERIFY(!kept.begun);
    }
  }

  // Written and read back whole, headers that would break a request left out.
  void fileRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(ScheduleFile::kFileName);
    ScheduleKept kept;
    kept.plan = {StationChoice{QStringLiteral("Радіо Б"),
                               QStringLiteral("https://radio.test/b"),
                               {QStringLiteral("Agent/1"), QStringLiteral("https://radio.test/")},
                               {},
                               titles::Encoding::Windows1251},
                 kNow, 90};
    kept.begun = true;
    kept.earlierPlayed = true;
    kept.earlier = StationChoice{QStringLiteral("Радіо А"), QStringLiteral("http://radio.test/a"), {}, {}, {}};
    QVERIFY(ScheduleFile::write(path, kept));
    QCOMPARE(ScheduleFile::read(path), kept);
    kept.plan.station.headers.userAgent = QStringLiteral("Agent\r\nX-Evil: 1");
    QVERIFY(ScheduleFile::write(path, kept));
    QCOMPARE(ScheduleFile::read(path).plan.station.headers.userAgent, QString());
    QVERIFY(ScheduleFile::write(path, ScheduleKept{}));
    QVERIFY(!ScheduleFile::read(path).plan.isSet());
  }
};

QTEST_MAIN(RecordingScheduleTest)
#include "test_recording_schedule.moc"
