// Web pages cannot eat the machine: with the program's web engine switches a page's
// JavaScript heap is bounded, and a renderer that grows past the memory limit (here
// through buffers outside that heap) is ended, dropping the page, while the next
// load starts a fresh renderer. Real Qt WebEngine against a loopback site.
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "app/WebEngineStartup.h"
#include "platform/RendererMemoryWatch.h"
#include "platform/WebEngineBrowser.h"
#include "support/HttpServer.h"

class WebLimitsTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() {
    prepareWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  }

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

  void rendererPastTheLimitIsDropped() {
    HttpServer site;
    // 16 MB more every 50 ms, in array buffers the JavaScript heap limit does not count.
    site.setPage(QStringLiteral("/grow.htm"),
                 "<html><body><script>"
                 "var kept = []; setInterval(function () {"
                 "  var b = new Uint8Array(16 * 1048576); b.fill(1); kept.push(b);"
                 "  document.title = 'grown:' + kept.length; }, 50);"
                 "</script></body></html>");
    site.setPage(QStringLiteral("/after.htm"), "<html><head><title>after</title></head><body>after</body></html>");
    WebEngineBrowser browser;
    browser.resize(200, 100);
    RendererMemoryWatch* watch = browser.memoryWatch();
    watch->setLimit(200ll * 1024 * 1024);
    QSignalSpy dropped(watch, &RendererMemoryWatch::rendererDropped);
    QSignalSpy ended(browser.view()->page(), &QWebEnginePage::renderProcessTerminated);
    browser.Navigate(site.base() + QStringLiteral("/grow.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(dropped.count() == 1, 30000);
    QVERIFY(dropped.first().first().toLongLong() > 200ll * 1024 * 1024);
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 10000);
    // The next load gets a new renderer and shows its page.
    browser.Navigate(site.base() + QStringLiteral("/after.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("after"), 15000);
    QVERIFY(browser.view()->page()->renderProcessPid() > 0);
  }
};

QTEST_MAIN(WebLimitsTest)
#include "test_web_limits.moc"
