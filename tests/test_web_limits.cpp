// Web pages cannot eat the machine: with the program's web engine switches a page's
// JavaScript heap is bounded, and a renderer that grows past the memory limit (here
// through typed arrays, outside that heap) is ended within half a second, dropping
// the page, while the next load starts a fresh renderer. The advert frame and the
// elite window share that renderer: the view whose page did not cause the end loads
// its page again by itself. Real Qt WebEngine against a loopback site.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/WebEngineStartup.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "web/RendererMemoryWatch.h"
#include "web/WebEngineBrowser.h"
#include "windows/Unit1.h"
#include "windows/Unit4.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pages that grow by 16 MB every 25 ms, in memory the JavaScript heap limit does not
// count, until their renderer is ended.
const char* const kTypedArrays =
    "<html><body><script>"
    "var kept = []; setInterval(function () {"
    "  var b = new Uint8Array(16 * 1048576); b.fill(1); kept.push(b);"
    "  document.title = 'grown:' + kept.length; }, 25);"
    "</script></body></html>";
const char* const kCanvases =
    "<html><body><script>"
    "var kept = []; setInterval(function () {"
    "  var c = document.createElement('canvas'); c.width = c.height = 2048;"
    "  var g = c.getContext('2d'); g.fillStyle = '#' + (kept.length % 9) + '0a'; g.fillRect(0, 0, 2048, 2048);"
    "  kept.push(c); document.title = 'grown:' + kept.length; }, 25);"
    "</script></body></html>";
// As fast as the renderer can: 64 MB at a time, never yielding between them.
const char* const kBurst =
    "<html><body><script>"
    "var kept = []; setTimeout(function () { document.title = 'grown:0'; setTimeout(function () {"
    "  for (;;) { var b = new Uint8Array(64 * 1048576); b.fill(1); kept.push(b); } }, 50); }, 0);"
    "</script></body></html>";

QByteArray titledPage(const char* title) {
  return QByteArray("<html><head><title>") + title + "</title></head><body>" + title + "</body></html>";
}

// Watches one process from a thread of its own, far more often than the program's
// watch does: the last time its resident size was still within a limit, and when its
// memory was freed (the process gone, or a zombie). The limit was passed in between.
class ProcessSampler {
 public:
  ProcessSampler(qint64 pid, qint64 limitBytes) {
    thread_ = std::thread([this, pid, limitBytes] {
      while (!quit_) {
        const qint64 resident = RendererMemoryWatch::residentBytes(pid);
        if (resident > 0 && resident <= limitBytes) {
          withinAt_ = Clock::now();
          within_ = true;
        }
        if (resident <= 0) {
          endedAt_ = Clock::now();
          ended_ = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~ProcessSampler() {
    quit_ = true;
    thread_.join();
  }
  bool ended() const { return ended_; }
  bool sawWithin() const { return within_; }
  // From the last sight within the limit to the end, in milliseconds: at least the
  // time from passing the limit to the end.
  qint64 lagMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(endedAt_ - withinAt_).count(); }

 private:
  std::atomic<bool> quit_{false};
  std::atomic<bool> within_{false};
  std::atomic<bool> ended_{false};
  Clock::time_point withinAt_;  // written before within_, read after it
  Clock::time_point endedAt_;   // written before ended_, read after it
  std::thread thread_;
};

WebEngineBrowser* browserOf(int form) {
  return qobject_cast<WebEngineBrowser*>(form == 1 ? Form1->WebBrowser1 : Form4->WebBrowser1);
}

}  // namespace

class WebLimitsTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { prepareWebEngine(); }

 private Q_SLOTS:
  void javaScriptHeapIsBounded() {
    HttpServer site;
    site.setPage(QStringLiteral("/heap.htm"),
                 "<html><body><script>"
                 "document.title = 'limit:' + Math.round(performance.memory.jsHeapSizeLimit / 1048576);"
                 "</script></body></html>");
    WebEngineBrowser browser;
    browser.resize(200, 100);
    browser.Navigate(site.base() + QStringLiteral("/heap.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title().startsWith(QStringLiteral("limit:")), 15000);
    const int limitMb = browser.view()->title().mid(6).toInt();
    QVERIFY2(limitMb > 0 && limitMb <= 160, qPrintable(browser.view()->title()));
  }

  // A page filling typed arrays or canvases in either window's view is ended within half a second
  // of passing the limit, also when it starts from far below it, where the watch reads least often. The view it ran in
  // keeps the placeholder and asks for nothing until its next Navigate; the other view, whose page shared the renderer,
  // loads its page again after a pause.
  void growingPageIsEndedAndBothViewsLoadAgain_data() {
    QTest::addColumn<int>("hogForm");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<qint64>("limit");
    constexpr qint64 kLow = 192ll * 1024 * 1024;
    QTest::newRow("typed arrays in the advert frame") << 1 << QByteArray(kTypedArrays) << kLow;
    QTest::newRow("typed arrays in the elite window") << 4 << QByteArray(kTypedArrays) << kLow;
    QTest::newRow("canvases in the elite window") << 4 << QByteArray(kCanvases) << kLow;
    QTest::newRow("a burst in the advert frame") << 1 << QByteArray(kBurst) << kLow;
    QTest::newRow("a burst from far below the default limit")
        << 1 << QByteArray(kBurst) << RendererMemoryWatch::kDefaultLimitBytes;
  }
  void growingPageIsEndedAndBothViewsLoadAgain() {
    QFETCH(int, hogForm);
    QFETCH(QByteArray, page);
    QFETCH(qint64, limit);
    const int otherForm = hogForm == 1 ? 4 : 1;
    HttpServer site;
    site.setPage(QStringLiteral("/kvelora/adv/"), titledPage("advert"));
    site.setPage(QStringLiteral("/grow.htm"), page);
    site.setPage(QStringLiteral("/calm.htm"), titledPage("calm"));
    site.setPage(QStringLiteral("/after.htm"), titledPage("after"));
    Harness::Options options;
    options.realBrowser = true;
    options.siteBase = site.base();
    Harness harness(options);
    harness.start();
    Form1->show();
    Form4->show();
    WebEngineBrowser* hog = browserOf(hogForm);
    WebEngineBrowser* other = browserOf(otherForm);
    QTRY_COMPARE_WITH_TIMEOUT(browserOf(1)->view()->title(), QStringLiteral("advert"), 15000);
    if (otherForm == 4) {
      other->Navigate(site.base() + QStringLiteral("/calm.htm"));
      QTRY_COMPARE_WITH_TIMEOUT(other->view()->title(), QStringLiteral("calm"), 15000);
    }
    const QString otherTitle = other->view()->title();
    const QString otherPath = otherForm == 1 ? QStringLiteral("/kvelora/adv/") : QStringLiteral("/calm.htm");

    QSignalSpy dropped(hog->memoryWatch(), &RendererMemoryWatch::rendererDropped);
    QSignalSpy otherDropped(other->memoryWatch(), &RendererMemoryWatch::rendererDropped);
    hog->memoryWatch()->setLimit(limit);
    other->memoryWatch()->setLimit(limit);
    const qint64 renderer = other->view()->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    QVERIFY(RendererMemoryWatch::residentBytes(renderer) < limit);
    if (limit == RendererMemoryWatch::kDefaultLimitBytes) {  // far below it, the reads are furthest apart
      QTRY_COMPARE(hog->memoryWatch()->intervalMs(), RendererMemoryWatch::kIntervalMs);
      QTRY_COMPARE(other->memoryWatch()->intervalMs(), RendererMemoryWatch::kIntervalMs);
    }
    ProcessSampler sampler(renderer, limit);
    hog->Navigate(site.base() + QStringLiteral("/grow.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(hog->view()->title().startsWith(QStringLiteral("grown:")) || sampler.ended(), 15000);
    // Both pages run in one renderer.
    QCOMPARE(hog->view()->page()->renderProcessPid(), renderer);

    QTRY_VERIFY_WITH_TIMEOUT(sampler.ended(), 30000);
    QVERIFY(sampler.sawWithin());
    qInfo("renderer ended %lld ms after passing its limit", sampler.lagMs());
    QVERIFY2(sampler.lagMs() <= 500, qPrintable(QString::number(sampler.lagMs())));
    QCOMPARE(dropped.count() + otherDropped.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(hog->showsPlaceholder() && other->showsPlaceholder(), 5000);

    // The other view loads its page again by itself, in a fresh renderer.
    site.clearRequests();
    QTRY_VERIFY_WITH_TIMEOUT(!other->showsPlaceholder(), WebEngineBrowser::kReloadPauseMs + 10000);
    QCOMPARE(other->view()->title(), otherTitle);
    QVERIFY(other->view()->page()->renderProcessPid() > 0);
    QVERIFY(other->view()->page()->renderProcessPid() != renderer);
    // The growing page is not asked for again: its view waits.
    QTest::qWait(WebEngineBrowser::kReloadPauseMs);
    QCOMPARE(site.requests(), QStringList{otherPath});
    QVERIFY(hog->showsPlaceholder());

    // Its next Navigate brings it back.
    hog->Navigate(site.base() + QStringLiteral("/after.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(hog->view()->title(), QStringLiteral("after"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!hog->showsPlaceholder(), 5000);
    QVERIFY(!other->showsPlaceholder());
    QCOMPARE(hog->view()->page()->renderProcessPid(), other->view()->page()->renderProcessPid());
  }

  // The watch runs only while a page has a renderer, and slowly while it is not shown.
  void watchSleepsWithoutARenderer() {
    HttpServer site;
    site.setPage(QStringLiteral("/a.htm"), titledPage("a"));
    WebEngineBrowser browser;
    browser.resize(200, 100);
    RendererMemoryWatch* watch = browser.memoryWatch();
    QVERIFY(!watch->isWatching());
    browser.Navigate(site.base() + QStringLiteral("/a.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("a"), 15000);
    QVERIFY2(watch->isWatching(),
             qPrintable(QStringLiteral("renderer %1, alive %2")
                            .arg(browser.view()->page()->renderProcessPid())
                            .arg(browser.view()->page()->renderProcessPid() > 0 &&
                                 ::kill(pid_t(browser.view()->page()->renderProcessPid()), 0) == 0)));
    QCOMPARE(watch->intervalMs(), RendererMemoryWatch::kHiddenIntervalMs);
    browser.show();
    QTRY_COMPARE(watch->intervalMs(), RendererMemoryWatch::kIntervalMs);
    browser.hide();
    QTRY_COMPARE(watch->intervalMs(), RendererMemoryWatch::kHiddenIntervalMs);
    QSignalSpy ended(browser.view()->page(), &QWebEnginePage::renderProcessTerminated);
    watch->setLimit(1);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    QVERIFY(!watch->isWatching());
    QVERIFY(browser.showsPlaceholder());
  }

  // A page whose own renderer keeps ending is tried again after a pause that doubles
  // each time, until the next Navigate.
  void ownPageIsTriedAgainLessAndLessOften() {
    HttpServer site;
    site.setPage(QStringLiteral("/a.htm"), titledPage("a"));
    site.setPage(QStringLiteral("/b.htm"), titledPage("b"));
    QList<qint64> asked;  // when /a.htm was asked for, in ms
    QElapsedTimer clock;
    clock.start();
    connect(&site, &HttpServer::requested, this, [&](const QString& path) {
      if (path == QLatin1String("/a.htm")) asked.append(clock.elapsed());
    });
    WebEngineBrowser browser;
    browser.resize(200, 100);
    browser.setReloadPauses(100, 300);
    browser.memoryWatch()->setLimit(1);  // every renderer is ended as soon as it is seen
    browser.Navigate(site.base() + QStringLiteral("/a.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(asked.size() >= 4, 15000);
    QVERIFY(browser.showsPlaceholder() || browser.view()->page()->renderProcessPid() > 0);
    // Pauses of 300, 600 and 1200 ms, each plus the time a renderer takes to start.
    const qint64 first = asked[2] - asked[1], second = asked[3] - asked[2];
    QVERIFY2(asked[1] - asked[0] >= 300 && first >= 600 && second >= 1200 && second > first,
             qPrintable(QStringLiteral("%1 %2 %3").arg(asked[1] - asked[0]).arg(first).arg(second)));
    // A Navigate starts afresh.
    browser.memoryWatch()->setLimit(RendererMemoryWatch::kDefaultLimitBytes);
    browser.Navigate(site.base() + QStringLiteral("/b.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("b"), 15000);
    QTRY_VERIFY(!browser.showsPlaceholder());
    const qsizetype askedBefore = asked.size();
    QTest::qWait(2500);
    QCOMPARE(asked.size(), askedBefore);
  }
};

QTEST_MAIN(WebLimitsTest)
#include "test_web_limits.moc"
