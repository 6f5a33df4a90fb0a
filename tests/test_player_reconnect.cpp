// Coming back after a drop: a stream that played and then ends or fails by itself
// is opened again at once, then after growing pauses, until it plays or the user
// chooses something else, stops or pauses. Real libVLC against the local server,
// whose outages are switched on and off; the pauses are shortened where the test
// is about their order rather than their length.
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

#include "mpris/MprisService.h"
#include "player/Reconnect.h"
#include "player/VlcPlayer.h"
#include "support/PlayerProbes.h"
#include "support/SilentPlayer.h"
#include "support/StreamServer.h"
#include "support/WavTone.h"

namespace {

const QString kPlaying = QStringLiteral("Відтворення");

QString reconnecting(int attempt) { return QStringLiteral("Перепідключення... (спроба %1)").arg(attempt); }

qint64 monotonicNowMs() {
  QElapsedTimer now;
  now.start();
  return now.msecsSinceReference();
}

// The times of the player's attempts at `path` since `sinceMs`. libVLC asks a second time
// at once when a connection is cut as it is answered; requests that close form one attempt.
QList<qint64> attemptTimes(const StreamServer& server, const QString& path, qint64 sinceMs) {
  QList<qint64> times;
  const QStringList paths = server.requests();
  const QList<qint64> at = server.requestTimes();
  qint64 last = -1000;
  for (int i = 0; i < paths.size(); ++i) {
    if (paths[i] != path || at[i] < sinceMs) continue;
    if (at[i] - last > 50) times.append(at[i]);
    last = at[i];
  }
  return times;
}

}  // namespace

class PlayerReconnectTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StreamServer> server_;
  SilentPlayer silent_;

  std::unique_ptr<VlcPlayer> makePlayer(const ReconnectTimings& timings, const QString& wav = QString()) {
    PlayerOptions options = silent_.options(wav);
    options.reconnect = timings;
    return std::make_unique<VlcPlayer>(nullptr, options);
  }

  // Plays path until it plays, then cuts the stream with the server dropping every
  // new connection at once; the moment of the cut, or -1 when the stream never played.
  qint64 playThenDrop(VlcPlayer& player, const StatusLog& log, const QString& path) {
    player.setURL(server_->url(path));
    if (!QTest::qWaitFor([&] { return log.last() == kPlaying; }, 8000)) return -1;
    const qint64 since = monotonicNowMs();
    server_->setDropping(path, true);
    server_->cutStreams();
    return since;
  }

  static ReconnectTimings quick(int firstPauseMs) {
    ReconnectTimings timings;
    timings.firstPauseMs = firstPauseMs;
    timings.longestPauseMs = 8 * firstPauseMs;
    return timings;
  }

 private Q_SLOTS:
  void init() {
    server_ = std::make_unique<StreamServer>();
    QVERIFY(server_->port() != 0);
  }
  void cleanup() { server_.reset(); }

  // The pause before each attempt, for streams that play for the given times (ms; -1: the
  // attempt failed before it played) before each drop.
  void backOffGrowsUntilStable_data() {
    QTest::addColumn<QList<int>>("played");
    QTest::addColumn<QList<int>>("pauses");
    QTest::newRow("server stays down") << QList<int>{60000, -1, -1, -1, -1, -1, -1, -1}
                                       << QList<int>{0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    QTest::newRow("falls over seconds after each return")
        << QList<int>{60000, 3000, 3000, 3000, 14000} << QList<int>{0, 1000, 2000, 4000, 8000};
    QTest::newRow("stable play forgets earlier drops")
        << QList<int>{60000, 3000, 15000, -1} << QList<int>{0, 1000, 0, 1000};
    QTest::newRow("never played: not tried again") << QList<int>{-1} << QList<int>{-1};
  }
  void backOffGrowsUntilStable() {
    QFETCH(QList<int>, played);
    QFETCH(QList<int>, pauses);
    Reconnect reconnect;
    qint64 now = 0;
    QList<int> got;
    for (int ms : played) {
      if (ms >= 0) {
        reconnect.playing(now);
        now += ms;
      }
      const int pause = reconnect.dropped(now);
      got.append(pause);
      now += qMax(pause, 0) + 50;
    }
    QCOMPARE(got, pauses);
    reconnect.reset();
    QCOMPARE(reconnect.dropped(now), -1);  // a user's choice starts afresh
  }

  // The server goes away for a second: sound again soon after it is back, with
  // the statuses telling what happens, in order. Real pauses.
  void comesBackAfterDrop() {
    const QString wav = silent_.wavPath(QStringLiteral("back.wav"));
    qint64 dropAt = 0, backAt = 0;
    {
      auto player = makePlayer(ReconnectTimings(), wav);
      StatusLog log(*player);
      player->setURL(server_->url(QStringLiteral("/tone.mp3")));
      QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 8000);
      QTest::qWait(3000);
      const int before = int(log.texts.size());
      dropAt = log.clock.elapsed();
      QVERIFY(server_->setListening(false));
      QTest::qWait(1000);
      QVERIFY(server_->setListening(true));
      backAt = log.clock.elapsed();
      QTRY_VERIFY_WITH_TIMEOUT(log.timeOf(kPlaying, before) >= 0, 10000);
      const qint64 soundAfterReturn = log.timeOf(kPlaying, before) - backAt;
      qInfo("dropped at %lld ms, back at %lld ms, playing again %lld ms after the return", dropAt, backAt,
            soundAfterReturn);
      QVERIFY2(soundAfterReturn < 3000, qPrintable(QString::number(soundAfterReturn)));
      QTest::qWait(2500);

      // Playing, then numbered attempts (with the buffering of the last), then playing again.
      const QStringList steps = log.steps();
      QCOMPARE(steps.mid(0, 4),
               (QStringList{QStringLiteral("З'єднання..."), QStringLiteral("Буферизація"), kPlaying, reconnecting(1)}));
      QCOMPARE(steps.last(), kPlaying);
      int attempt = 1;
      for (const QString& step : steps.mid(4, steps.size() - 5)) {
        if (step == reconnecting(attempt + 1))
          ++attempt;
        else
          QCOMPARE(step, QStringLiteral("Буферизація"));
      }
      QVERIFY2(attempt <= 3, qPrintable(steps.join(QLatin1Char('|'))));
    }
    // The audio output starts a new file with the new stream: it holds the tone that came back.
    const WavTone tone = WavTone::measure(wav, 1000.0);
    QVERIFY2(tone.seconds > 1.5, qPrintable(QString::number(tone.seconds)));
    QVERIFY2(tone.share > 0.6, qPrintable(QString::number(tone.share)));
  }

  // A server that accepts and drops at once: the attempts come further and further
  // apart, never in a fast loop, and the stream plays as soon as the server serves again.
  void acceptAndDropBacksOff() {
    auto player = makePlayer(quick(150));
    StatusLog log(*player);
    const QString path = QStringLiteral("/tone.mp3");
    const qint64 since = playThenDrop(*player, log, path);
    QVERIFY(since >= 0);
    QTest::qWait(4000);
    const QList<qint64> times = attemptTimes(*server_, path, since);
    QList<qint64> gaps;
    for (int i = 1; i < times.size(); ++i) gaps.append(times[i] - times[i - 1]);
    qInfo() << "gaps between attempts (ms):" << gaps;
    // 0, 150, 300, 600, 1200, 1200 ... : about seven attempts in four seconds, no more.
    QVERIFY2(times.size() >= 4 && times.size() <= 9, qPrintable(QString::number(times.size())));
    for (int i = 0; i < gaps.size(); ++i) {
      const qint64 pause = qMin<qint64>(150LL << i, 1200);
      QVERIFY2(gaps[i] >= pause * 9 / 10, qPrintable(QString::number(i)));  // a coarse timer may fire 5 % early
    }
    QVERIFY(log.last().startsWith(QStringLiteral("Перепідключення... (спроба ")));

    server_->setDropping(path, false);
    const qint64 servedAt = log.clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 5000);
    QVERIFY(log.clock.elapsed() - servedAt < 1200 + 1500);
  }

  // A server that goes away and comes back again and again. Through every outage the
  // status says the player reconnects (and MPRIS says "Playing" with those words as
  // the artist); it never says it plays for more than 2.5 s of an outage, the time
  // libVLC's buffer may still sound. Each time the server is back, the stream plays.
  void flappingServerNeverClaimsPlaying() {
    auto player = makePlayer(quick(500));
    MprisHost host;
    host.player = player.get();
    MprisService mpris(host);
    StatusLog log(*player);
    QStringList desktop;  // what MPRIS said at each status: "<playback>|<artist>"
    connect(player.get(), &MediaPlayer::StatusChange, this, [&] {
      const QStringList artist = mpris.metadata().value(QStringLiteral("xesam:artist")).toStringList();
      desktop.append(mpris.playbackStatus() + QLatin1Char('|') + artist.value(0));
    });
    player->setURL(server_->url(QStringLiteral("/tone.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 8000);

    struct Outage {
      qint64 from, to;
    };
    QList<Outage> outages;
    const QList<QPair<int, int>> downThenUp = {{3000, 3000}, {6000, 5000}, {1500, 5000}, {9000, 5000}};
    for (const auto& [down, up] : downThenUp) {
      const qint64 from = log.clock.elapsed();
      QVERIFY(server_->setListening(false));
      QTest::qWait(down);
      QVERIFY(server_->setListening(true));
      outages.append({from, log.clock.elapsed()});
      const int before = int(log.texts.size());
      QTRY_VERIFY_WITH_TIMEOUT(log.timeOf(kPlaying, before) >= 0, up);
      QTest::qWait(qMax<qint64>(0, up - (log.clock.elapsed() - outages.last().to)));
    }

    // The status in force at each moment of each outage.
    auto statusAt = [&](qint64 t) {
      QString text;
      for (int i = 0; i < log.texts.size() && log.times[i] <= t; ++i) text = log.texts[i];
      return text;
    };
    for (const Outage& outage : outages) {
      qint64 playingMs = 0;
      bool saidReconnecting = false;
      for (qint64 t = outage.from; t < outage.to; t += 10) {
        const QString text = statusAt(t);
        if (text.startsWith(kPlaying)) playingMs += 10;
        if (text.startsWith(QStringLiteral("Перепідключення"))) saidReconnecting = true;
        if (t >= outage.from + 2500)
          QVERIFY2(text.startsWith(QStringLiteral("Перепідключення")),
                   qPrintable(QStringLiteral("%1 ms into an outage: %2").arg(t - outage.from).arg(text)));
      }
      qInfo("outage of %lld ms: said playing for %lld ms of it", outage.to - outage.from, playingMs);
      QVERIFY2(playingMs <= 2500, qPrintable(QString::number(playingMs)));
      QVERIFY(saidReconnecting);
    }
    for (int i = 0; i < log.texts.size(); ++i) {
      if (log.texts[i].startsWith(QStringLiteral("Перепідключення")))
        QCOMPARE(desktop[i], QStringLiteral("Playing|") + log.texts[i]);
    }
  }

  // A command during the pause between two attempts ends the reconnection: nothing
  // more is tried, and what the user chose stands.
  void commandDuringPauseEndsIt_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("status");
    QTest::newRow("stop") << "stop" << QStringLiteral("Зупинено");
    QTest::newRow("pause") << "pause" << QStringLiteral("Пауза");
    QTest::newRow("another channel") << "channel" << kPlaying;
  }
  void commandDuringPauseEndsIt() {
    QFETCH(QString, command);
    QFETCH(QString, status);
    auto player = makePlayer(quick(400));
    StatusLog log(*player);
    const QString path = QStringLiteral("/tone.mp3");
    const qint64 since = playThenDrop(*player, log, path);
    QVERIFY(since >= 0);
    // Attempt 1 at once, attempt 2 after 400 ms; then an 800 ms pause.
    QTRY_COMPARE_WITH_TIMEOUT(attemptTimes(*server_, path, since).size(), 2, 3000);
    QTest::qWait(100);
    if (command == QLatin1String("stop"))
      player->stop();
    else if (command == QLatin1String("pause"))
      player->pause();
    else
      player->setURL(server_->url(QStringLiteral("/radio.mp3")));
    QTRY_COMPARE_WITH_TIMEOUT(log.last(), status, 5000);
    server_->setDropping(path, false);  // the old stream would play now, were it tried
    QTest::qWait(2500);
    QCOMPARE(attemptTimes(*server_, path, since).size(), 2);
    QCOMPARE(log.last(), status);
    if (command == QLatin1String("channel")) QCOMPARE(server_->requests().last(), QStringLiteral("/radio.mp3"));
    if (command != QLatin1String("channel")) {
      // Play opens the locator afresh.
      player->play();
      QTRY_COMPARE_WITH_TIMEOUT(log.last(), kPlaying, 5000);
    }
  }
};

QTEST_MAIN(PlayerReconnectTest)
#include "test_player_reconnect.moc"
