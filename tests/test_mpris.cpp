// The program as an MPRIS2 player, driven by real clients (playerctl, gdbus) over a
// private session bus: the channel as the track, the transport as the tray menu's,
// the volume as the tray's volume items, the change signals, and failures that
// answer the caller instead of opening the error box.
#include <QtTest>

#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLabel>
#include <QSlider>
#include <QUrl>

#include "app/MprisWiring.h"
#include "catalogue/Catalogue.h"
#include "mpris/MprisService.h"
#include "platform/Controls.h"
#include "player/MediaPlayer.h"
#include "support/Harness.h"
#include "support/SessionBus.h"
#include "support/StreamServer.h"
#include "support/UserActions.h"
#include "windows/Unit1.h"

namespace {

// Records the PropertiesChanged signals of the player object, as a desktop widget sees them.
class ChangeObserver : public QObject {
  Q_OBJECT
 public:
  explicit ChangeObserver(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("observer"))) {
    bus_.connect(QString(), MprisService::kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("PropertiesChanged"), this, SLOT(changed(QDBusMessage)));
  }
  ~ChangeObserver() override { QDBusConnection::disconnectFromBus(QStringLiteral("observer")); }
  QStringList keys;  // "Volume", "PlaybackStatus", ... in arrival order
  QList<QVariantMap> maps;

 public Q_SLOTS:
  void changed(const QDBusMessage& message) {
    const QVariantMap map = qdbus_cast<QVariantMap>(message.arguments().value(1));
    maps.append(map);
    keys += map.keys();
  }

 private:
  QDBusConnection bus_;
};

QString metadata(const SessionBus& bus, const QString& key) {
  return bus.playerctl({QStringLiteral("metadata"), key}).out;
}

}  // namespace

class MprisTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    QVERIFY2(!bus_.address().isEmpty(), "dbus-daemon did not start");
    serviceBus_ =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("program")));
    QVERIFY(serviceBus_->isConnected());
    catalogue_.tv = {{}};
    catalogue_.radio = {{},
                        {QStringLiteral("1. Пісні"), server_.url(QStringLiteral("/radio.mp3"))},
                        {QStringLiteral("2. Тон"), server_.url(QStringLiteral("/tone.mp3"))}};
    catalogue_.cameras = {{}};
    catalogue_.elite = {{}};
    catalogue_.reserve = {{}};
    server_.setIcyTitle("Гурт - Пісня");
  }

  void cleanup() {
    service_.reset();
    harness_.reset();
  }

  // A row chosen from a list is the track, under its label, with the stream's own
  // title beside it; the main window's stop leaves no track at all.
  void chosenChannelIsTheTrack() {
    startReal();
    QCOMPARE(bus_.playerctl({QStringLiteral("status")}).out, QStringLiteral("Stopped"));
    chooseRow(Form1->sComboBox2, 1);
    QCOMPARE(metadata(bus_, QStringLiteral("xesam:title")), QStringLiteral("1. Пісні"));
    QCOMPARE(metadata(bus_, QStringLiteral("xesam:url")), server_.url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(bus_.playerctl({QStringLiteral("status")}).out, QStringLiteral("Playing"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(metadata(bus_, QStringLiteral("xesam:artist")), QStringLiteral("Гурт - Пісня"), 15000);
    const QUrl art(metadata(bus_, QStringLiteral("mpris:artUrl")));
    QVERIFY2(art.isLocalFile() && QImage(art.toLocalFile()).width() == 256, qPrintable(art.toString()));
    const QString firstTrack = metadata(bus_, QStringLiteral("mpris:trackid"));

    chooseRow(Form1->sComboBox2, 2);
    QCOMPARE(metadata(bus_, QStringLiteral("xesam:title")), QStringLiteral("2. Тон"));
    QVERIFY(metadata(bus_, QStringLiteral("mpris:trackid")) != firstTrack);

    Form1->sBitBtn4->click();  // the main window's stop empties the locator
    QTRY_COMPARE(bus_.playerctl({QStringLiteral("status")}).out, QStringLiteral("Stopped"));
    const SessionBus::Result none = bus_.run(
        QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("org.mpris.MediaPlayer2.kvelora"), QStringLiteral("--object-path"),
                                  QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                  QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata")});
    QVERIFY2(none.out.contains(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")), qPrintable(none.out));
    QVERIFY2(!none.out.contains(QStringLiteral("xesam:title")), qPrintable(none.out));
    QVERIFY(bus_.playerctl({QStringLiteral("play")}).exitCode != 0);  // nothing to play: CanPlay is false
  }

  // Pause, play and stop are the pause button's and the tray menu's: stop keeps the
  // locator, so play starts the same stream again. Each change is signalled.
  void transportActsAsTheTrayMenu() {
    startReal();
    ChangeObserver observer(bus_.address());
    chooseRow(Form1->sComboBox2, 2);
    const QString locator = server_.url(QStringLiteral("/tone.mp3"));
    QTRY_COMPARE_WITH_TIMEOUT(bus_.playerctl({QStringLiteral("status")}).out, QStringLiteral("Playing"), 15000);

    const struct {
      const char* command;
      const char* status;
    } steps[] = {{"pause", "Paused"},       {"play", "Playing"}, {"play-pause", "Paused"},
                 {"play-pause", "Playing"}, {"stop", "Stopped"}, {"play", "Playing"}};
    for (const auto& step : steps) {
      const QString command = QString::fromLatin1(step.command);
      const QString status = QString::fromLatin1(step.status);
      QCOMPARE(bus_.playerctl({command}).exitCode, 0);
      QTRY_COMPARE_WITH_TIMEOUT(bus_.playerctl({QStringLiteral("status")}).out, status, 15000);
      QTRY_VERIFY2_WITH_TIMEOUT(
          !observer.maps.isEmpty() && observer.maps.last().value(QStringLiteral("PlaybackStatus")).toString() == status,
          qPrintable(command), 5000);
      QCOMPARE(Form1->WMP->URL(), locator);  // no step drops the channel
    }
    QCOMPARE(metadata(bus_, QStringLiteral("xesam:title")), QStringLiteral("2. Тон"));
  }

  // MPRIS volume 0..1 is the player's 0..100, set as the tray's volume items set it:
  // the player only, the slider and the read-out stay. Out-of-range values are clamped.
  void volumeAsTheTrayItems_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("playerVolume");
    QTest::newRow("0.6") << QStringLiteral("0.6") << 60;
    QTest::newRow("0") << QStringLiteral("0") << 0;
    QTest::newRow("1") << QStringLiteral("1") << 100;
    QTest::newRow("rounded") << QStringLiteral("0.333") << 33;
    QTest::newRow("above 1") << QStringLiteral("1.5") << 100;
  }
  void volumeAsTheTrayItems() {
    QFETCH(QString, value);
    QFETCH(int, playerVolume);
    startDoubles();
    ChangeObserver observer(bus_.address());
    QCOMPARE(bus_.playerctl({QStringLiteral("volume"), value}).exitCode, 0);
    QCOMPARE(harness_->player()->volumeValue, playerVolume);
    QCOMPARE(Form1->sTrackBar1->value(), 50);
    QCOMPARE(Form1->sLabel2->text(), QStringLiteral("50"));
    QTRY_VERIFY(observer.keys.contains(QStringLiteral("Volume")));
    QCOMPARE(qRound(observer.maps.last().value(QStringLiteral("Volume")).toDouble() * 100), playerVolume);
    QVERIFY(harness_->errors.isEmpty());
  }

  // The volume read back follows every other way of changing it, with a signal each time.
  void volumeFollowsTheWindowAndTheTray() {
    startDoubles();
    ChangeObserver observer(bus_.address());
    Form1->N801->trigger();  // tray "80"
    QCOMPARE(bus_.playerctl({QStringLiteral("volume")}).out.toDouble(), 0.8);
    QTRY_COMPARE(observer.keys.count(QStringLiteral("Volume")), 1);
    Form1->sTrackBar1->setValue(30);
    QCOMPARE(bus_.playerctl({QStringLiteral("volume")}).out.toDouble(), 0.3);
    QTRY_COMPARE(observer.keys.count(QStringLiteral("Volume")), 2);
  }

  // A command the player refuses answers the D-Bus caller with the player's text; the
  // error box stays shut.
  void failingCallAnswersTheCaller_data() {
    QTest::addColumn<QString>("operation");  // the player's operation, and playerctl's command for it
    QTest::newRow("Play") << QStringLiteral("play");
    QTest::newRow("Pause") << QStringLiteral("pause");
    QTest::newRow("Stop") << QStringLiteral("stop");
  }
  void failingCallAnswersTheCaller() {
    QFETCH(QString, operation);
    startDoubles();
    harness_->player()->url = server_.url(QStringLiteral("/tone.mp3"));
    harness_->player()->failing.insert(operation);
    const SessionBus::Result result = bus_.playerctl({operation});
    QVERIFY2(result.exitCode != 0, qPrintable(result.out));
    QVERIFY2(result.err.contains(QStringLiteral("The player refused ") + operation), qPrintable(result.err));
    QVERIFY(harness_->errors.isEmpty());
  }

  // Qt D-Bus answers a property write itself, so a refused volume cannot reach the
  // caller as an error; it still never opens the error box.
  void refusedVolumeOpensNoErrorBox() {
    startDoubles();
    harness_->player()->failing.insert(QStringLiteral("volume"));
    bus_.playerctl({QStringLiteral("volume"), QStringLiteral("0.2")});
    QCOMPARE(harness_->player()->volumeValue, 50);
    QVERIFY(harness_->errors.isEmpty());
  }

  // "Показати" from the bus: the hidden main window comes back.
  void raiseShowsTheMainWindow() {
    startDoubles();
    Form1->hide();
    QCOMPARE(bus_.callMpris(QStringLiteral("org.mpris.MediaPlayer2.Raise")).exitCode, 0);
    QVERIFY(Form1->isVisible());
  }

  // One player at a time answers to the name: a second one gives up quietly.
  void nameTakenLeavesTheSecondUnregistered() {
    startDoubles();
    QDBusConnection other = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("second"));
    MprisService second(MprisHost{Form1->WMP, {}, {}, {}, {}, {}, {}});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is taken")));
    QSignalSpy answered(&second, &MprisService::busNameAnswered);
    QVERIFY(second.registerOn(other));
    QTRY_COMPARE(answered.count(), 1);
    QCOMPARE(answered.first().first().toBool(), false);
    QVERIFY(!second.isRegistered());
    QCOMPARE(bus_.playerctl({QStringLiteral("status")}).exitCode, 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
  }

  // Every state of the player as the desktop reads it: on the way to sound, and while a
  // dropped stream is tried again, the user's intent is to play, and the artist line
  // carries the reconnecting words so a widget shows them.
  void everyStateReadsAsItsPlaybackStatus_data() {
    QTest::addColumn<PlayerStatus>("state");
    QTest::addColumn<QString>("playback");
    QTest::addColumn<QString>("artist");
    auto with = [](PlayerState state) {
      PlayerStatus status;
      status.state = state;
      return status;
    };
    PlayerStatus titled = with(PlayerState::Playing);
    titled.title = QStringLiteral("Гурт - Пісня");
    PlayerStatus reconnecting = with(PlayerState::Reconnecting);
    reconnecting.attempt = 3;
    reconnecting.nextAttemptAt = QDateTime::currentDateTimeUtc().addSecs(4);
    QTest::newRow("idle") << with(PlayerState::Idle) << "Stopped" << QString();
    QTest::newRow("opening") << with(PlayerState::Opening) << "Playing" << QString();
    QTest::newRow("buffering") << with(PlayerState::Buffering) << "Playing" << QString();
    QTest::newRow("playing") << with(PlayerState::Playing) << "Playing" << QString();
    QTest::newRow("playing, titled") << titled << "Playing" << QStringLiteral("Гурт - Пісня");
    QTest::newRow("paused") << with(PlayerState::Paused) << "Paused" << QString();
    QTest::newRow("stopped") << with(PlayerState::Stopped) << "Stopped" << QString();
    QTest::newRow("reconnecting") << reconnecting << "Playing" << QStringLiteral("Перепідключення... (спроба 3)");
    QTest::newRow("failed") << PlayerStatus::failed(FailureCause::Ended) << "Stopped" << QString();
  }
  void everyStateReadsAsItsPlaybackStatus() {
    QFETCH(PlayerStatus, state);
    QFETCH(QString, playback);
    QFETCH(QString, artist);
    startDoubles();
    harness_->player()->url = server_.url(QStringLiteral("/tone.mp3"));
    harness_->player()->stateValue = state;
    harness_->player()->reportStatus(state.text());
    QCOMPARE(bus_.playerctl({QStringLiteral("status")}).out, playback);
    QCOMPARE(metadata(bus_, QStringLiteral("xesam:artist")), artist);
  }

 private:
  void startReal() {
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = audio_.filePath(QStringLiteral("out.wav"));
    options.catalogue = &catalogue_;
    harness_ = std::make_unique<Harness>(options);
    harness_->start();
    service_ = startMprisOn(*serviceBus_);
    QTRY_VERIFY(service_->isRegistered());
  }
  void startDoubles() {
    Harness::Options options;
    options.catalogue = &catalogue_;
    harness_ = std::make_unique<Harness>(options);
    harness_->start();
    service_ = startMprisOn(*serviceBus_);
    QTRY_VERIFY(service_->isRegistered());
  }

  SessionBus bus_;
  std::unique_ptr<QDBusConnection> serviceBus_;
  StreamServer server_;
  Catalogue catalogue_;
  QTemporaryDir audio_;  // the real player's sound
  std::unique_ptr<Harness> harness_;
  std::unique_ptr<MprisService> service_;
};

QTEST_MAIN(MprisTest)
#include "test_mpris.moc"
