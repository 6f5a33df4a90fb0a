// Song notifications against a notification service on a private session bus that
// records every call: off by default; one bubble that replaces the last, transient,
// with the station's logo; at most one per interval, the latest song shown when it is
// up; none while the main window is active; the station escaped only for a service
// that reads markup; and with no service, or one that never answers, nothing waits.
#include <QtTest>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>

#include "history/NotificationImage.h"
#include "history/SongHistory.h"
#include "history/SongNotifier.h"
#include "support/SessionBus.h"

using history::SongNotifier;

namespace {

struct Call {
  QString app;
  uint replacesId = 0;
  QString icon;
  QString summary;
  QString body;
  QVariantMap hints;
  int timeout = 0;
};

// org.freedesktop.Notifications as a desktop offers it, noting each call.
class RecordingService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  QList<Call> calls;
  QStringList capabilities{QStringLiteral("body")};
  bool answers = true;  // false: takes the calls and never replies

 public Q_SLOTS:
  uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap& hints, int timeout) {
    calls.append(Call{app, replacesId, icon, summary, body, hints, timeout});
    if (!answers) setDelayedReply(true);
    return replacesId != 0 ? replacesId : nextId_++;
  }
  QStringList GetCapabilities() { return capabilities; }
  void CloseNotification(uint) {}
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("test");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("recording");
  }

 private:
  uint nextId_ = 41;
};

QImage logo() {
  QImage picture(300, 150, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 60));
  return picture;
}

}  // namespace

class SongNotifierTest : public QObject {
  Q_OBJECT
  std::unique_ptr<SessionBus> bus;
  std::unique_ptr<RecordingService> service;
  bool windowActive = false;
  std::unique_ptr<SongNotifier> notifier;

  void startService() {
    service = std::make_unique<RecordingService>();
    QDBusConnection connection = QDBusConnection::connectToBus(bus->address(), QStringLiteral("service"));
    QVERIFY(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), service.get(),
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }

 private Q_SLOTS:
  void init() {
    bus = std::make_unique<SessionBus>();
    QVERIFY(!bus->address().isEmpty());
    startService();
    windowActive = false;
    notifier = std::make_unique<SongNotifier>(QDBusConnection::connectToBus(bus->address(), QStringLiteral("program")),
                                              [this] { return windowActive; });
    notifier->setInterval(400);
  }
  void cleanup() {
    notifier.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    service.reset();
    bus.reset();
  }

  void offUntilSwitchedOn() {
    QVERIFY(!notifier->enabled());
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Не показана"));
    notifier->setEnabled(true);
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Показана"));
    QTRY_COMPARE(service->calls.size(), 1);
    QCOMPARE(service->calls.front().summary, QStringLiteral("Показана"));
  }

  void oneTransientBubbleWithTheLogo() {
    notifier->setEnabled(true);
    notifier->songStarted(QStringLiteral("Хіт FM"), QStringLiteral("Пісня"), logo());
    QTRY_COMPARE(service->calls.size(), 1);
    const Call first = service->calls.front();
    QCOMPARE(first.app, QStringLiteral("Kvelora"));
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.summary, QStringLiteral("Пісня"));
    QCOMPARE(first.body, QStringLiteral("Хіт FM"));
    QCOMPARE(first.icon, QString());
    QCOMPARE(first.hints.value(QStringLiteral("transient")).toBool(), true);
    history::NotificationImage image;
    first.hints.value(QStringLiteral("image-data")).value<QDBusArgument>() >> image;
    QCOMPARE(image.width, SongNotifier::kLogoSide);
    QCOMPARE(image.height, SongNotifier::kLogoSide / 2);
    QCOMPARE(image.channels, 4);
    QCOMPARE(image.data.size(), qsizetype{image.rowStride} * image.height);
    QCOMPARE(image.data.left(4), QByteArray("\xC8\x1E\x3C\xFF", 4));  // RGBA of the logo's colour

    // The next song, once the interval is up, replaces that bubble; with no logo the program's icon.
    QTest::qWait(450);
    notifier->songStarted(QStringLiteral("Хіт FM"), QStringLiteral("Друга"));
    QTRY_COMPARE(service->calls.size(), 2);
    QCOMPARE(service->calls.at(1).replacesId, 41u);
    QCOMPARE(service->calls.at(1).icon, QStringLiteral("kvelora"));
    QVERIFY(!service->calls.at(1).hints.contains(QStringLiteral("image-data")));
  }

  void atMostOnePerIntervalTheLatestShown() {
    notifier->setEnabled(true);
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Перша"));
    QTRY_COMPARE(service->calls.size(), 1);
    QElapsedTimer clock;
    clock.start();
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Друга"));
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Третя"));
    QTRY_COMPARE(service->calls.size(), 2);
    QVERIFY(clock.elapsed() >= 300);  // the interval (400 ms) less the time the first call took
    QCOMPARE(service->calls.at(0).summary, QStringLiteral("Перша"));
    QCOMPARE(service->calls.at(1).summary, QStringLiteral("Третя"));
    QCOMPARE(service->calls.at(1).replacesId, 41u);
    QTest::qWait(500);
    QCOMPARE(service->calls.size(), 2);  // nothing more was waiting
  }

  void noneWhileTheMainWindowIsActive() {
    notifier->setEnabled(true);
    windowActive = true;
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("У вікні"));
    windowActive = false;
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Після"));
    QTRY_COMPARE(service->calls.size(), 1);
    QCOMPARE(service->calls.front().summary, QStringLiteral("Після"));
    // A song waiting for its interval is not shown if the window is active by then.
    notifier->songStarted(QStringLiteral("Радіо"), QStringLiteral("Чекала"));
    windowActive = true;
    QTest::qWait(600);
    QCOMPARE(service->calls.size(), 1);
  }

  void stationIsEscapedOnlyForMarkup_data() {
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");
    QTest::newRow("plain service") << false << QStringLiteral("<b>Rock & Roll</b>");
    QTest::newRow("markup service") << true << QStringLiteral("&lt;b&gt;Rock &amp; Roll&lt;/b&gt;");
  }
  void stationIsEscapedOnlyForMarkup() {
    QFETCH(bool, markup);
    QFETCH(QString, body);
    if (markup) service->capabilities.append(QStringLiteral("body-markup"));
    notifier->setEnabled(true);
    notifier->songStarted(QStringLiteral("<b>Rock & Roll</b>"), QStringLiteral("<i>x</i>"));
    QTRY_COMPARE(service->calls.size(), 1);
    QCOMPARE(service->calls.front().body, body);
    QCOMPARE(service->calls.front().summary, QStringLiteral("<i>x</i>"));  // the summary is never markup
  }

  // The program's wiring: the history's "notify" option switches the bubbles, new songs
  // only, with the logo of the station heard.
  void historyNotifiesNewSongsWhenItsOptionIsOn() {
    QTemporaryDir folder;
    history::SongHistory songs(folder.path() + QLatin1Char('/'),
                               QDBusConnection::connectToBus(bus->address(), QStringLiteral("program")),
                               [] { return false; });
    songs.notifier()->setInterval(0);
    QSignalSpy read(songs.store(), &history::HistoryStore::optionsChanged);
    QVERIFY(read.wait());
    const QDateTime now = QDateTime::currentDateTime();
    songs.heard(QStringLiteral("Радіо"), QStringLiteral("http://a"), QStringLiteral("Тихо"), now, logo());
    history::Options options = songs.store()->options();
    options.notify = true;
    songs.store()->setOptions(options);
    QVERIFY(songs.notifier()->enabled());
    songs.heard(QStringLiteral("Радіо"), QStringLiteral("http://a"), QStringLiteral("Голосно"), now.addSecs(5), logo());
    songs.heard(QStringLiteral("Радіо"), QStringLiteral("http://a"), QStringLiteral("Голосно"), now.addSecs(6), logo());
    QTRY_COMPARE(service->calls.size(), 1);
    QCOMPARE(service->calls.front().summary, QStringLiteral("Голосно"));
    QVERIFY(service->calls.front().hints.contains(QStringLiteral("image-data")));
    QTest::qWait(100);
    QCOMPARE(service->calls.size(), 1);  // a title told again is no new song
  }

  void noServiceOrNoAnswerWaitsForNothing_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("no service") << false;
    QTest::newRow("a service that never answers") << true;
  }
  void noServiceOrNoAnswerWaitsForNothing() {
    QFETCH(bool, present);
    if (!present) {
      QDBusConnection::connectToBus(bus->address(), QStringLiteral("service"))
          .unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }
    service->answers = false;
    notifier->setEnabled(true);
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < 20; ++n) notifier->songStarted(QStringLiteral("Радіо"), QString::number(n));
    QVERIFY(clock.elapsed() < 1000);
    QTest::qWait(300);
    QCOMPARE(service->calls.size(), present ? 1 : 0);  // one call out, the rest not piled up behind it
  }
};

QTEST_GUILESS_MAIN(SongNotifierTest)
#include "test_song_notifier.moc"
