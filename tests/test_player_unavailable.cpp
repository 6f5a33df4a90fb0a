// When libVLC cannot start (its plugins are missing), every player command fails
// with one clear text, the locator and volume are still kept, and nothing crashes.
// The test runs itself again in a private mount namespace where an empty folder is
// bound over libVLC's plugin folder: libVLC then finds no plugins, as on a machine
// where they were never installed.
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <vlc/vlc.h>
#include <functional>

#include "platform/Error.h"
#include "player/VlcPlayer.h"

class PlayerUnavailableTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:

  void everyCommandFails_data() {
    QTest::addColumn<std::function<void(VlcPlayer&)>>("command");
    QTest::newRow("set URL") << std::function<void(VlcPlayer&)>(
        [](VlcPlayer& p) { p.setURL(QStringLiteral("http://127.0.0.1:1/a")); });
    QTest::newRow("empty URL") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.setURL(QString()); });
    QTest::newRow("status") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.status(); });
    QTest::newRow("play") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.controls().play(); });
    QTest::newRow("pause") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.controls().pause(); });
    QTest::newRow("stop") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.controls().stop(); });
    QTest::newRow("volume") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.settings().setVolume(20); });
    QTest::newRow("full screen") << std::function<void(VlcPlayer&)>([](VlcPlayer& p) { p.setFullScreen(true); });
  }
  void everyCommandFails() {
    QFETCH(std::function<void(VlcPlayer&)>, command);
    VlcPlayer player(nullptr, PlayerOptions{});
    QTRY_VERIFY_WITH_TIMEOUT(!player.isStarting(), 10000);
    QVERIFY(!player.isAvailable());
    try {
      command(player);
      QFAIL("the command did not fail");
    } catch (const KveloraError& error) {
      QCOMPARE(error.text(), QStringLiteral("Відтворювач не запустився: бібліотеку libVLC або її модулі не знайдено"));
    }
    QVERIFY(!player.fullScreenWindow());
  }

  // The start-up channel is handed over while libVLC is still starting: the call
  // returns, and the failure comes once, through the status event, whose status
  // read fails with the player's text.
  void failureWhileStartingIsToldOnce() {
    VlcPlayer player(nullptr, PlayerOptions{});
    QSignalSpy statusChanges(&player, &MediaPlayer::StatusChange);
    QVERIFY(player.isStarting());
    player.setURL(QStringLiteral("http://radio.example/live"));
    QTRY_VERIFY_WITH_TIMEOUT(!player.isStarting(), 10000);
    QCOMPARE(statusChanges.count(), 1);
    QVERIFY_THROWS_EXCEPTION(KveloraError, player.status());
    QCOMPARE(player.URL(), QStringLiteral("http://radio.example/live"));
  }

  // The start-up channel survives a run without libVLC: it is saved from URL at exit.
  void keepsLocatorAndVolume() {
    VlcPlayer player(nullptr, PlayerOptions{});
    QTRY_VERIFY_WITH_TIMEOUT(!player.isStarting(), 10000);
    QVERIFY_THROWS_EXCEPTION(KveloraError, player.setURL(QStringLiteral("http://radio.example/live")));
    QVERIFY_THROWS_EXCEPTION(KveloraError, player.setVolume(80));
    QCOMPARE(player.URL(), QStringLiteral("http://radio.example/live"));
    QCOMPARE(player.volume(), 80);
  }
};

namespace {

const char kHiddenMarker[] = "KVELORA_TEST_PLUGINS_HIDDEN";

QString pluginFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&libvlc_new), &info) || !info.dli_fname) return QString();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath() + QStringLiteral("/vlc/plugins");
}

// Runs this test again with the plugin folder hidden; returns its exit code.
int rerunWithPluginsHidden(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir empty;
  const QString plugins = pluginFolder();
  if (!empty.isValid() || !QFileInfo(plugins).isDir()) {
    qWarning("libVLC's plugin folder not found");
    return 1;
  }
  // Where mount namespaces are not permitted (a container without the right), the
  // case cannot be staged: say so and pass rather than fail on the machine.
  const int kCannotStage = 77;
  QStringList arguments{QStringLiteral("--mount"),
                        QStringLiteral("sh"),
                        QStringLiteral("-c"),
                        QStringLiteral("mount --bind \"$1\" \"$2\" || exit 77; shift 2; exec \"$@\""),
                        QStringLiteral("sh"),
                        empty.path(),
                        plugins,
                        QCoreApplication::applicationFilePath()};
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kHiddenMarker), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  QProcess probe;
  probe.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")});
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
    qWarning("SKIP: mount namespaces are not permitted here, so libVLC's plugins cannot be hidden");
    return 0;
  }
  child.start(QStringLiteral("unshare"), arguments);
  if (!child.waitForFinished(120000)) return 1;
  if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == kCannotStage) {
    qWarning("SKIP: bind mounts are not permitted here, so libVLC's plugins cannot be hidden");
    return 0;
  }
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet(kHiddenMarker)) return rerunWithPluginsHidden(argc, argv);
  QApplication app(argc, argv);
  PlayerUnavailableTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_player_unavailable.moc"
