// What a page in the embedded web view can reach: no local file, no new window,
// nothing but web addresses. Each probe page reports its result in its title.
#include <QApplication>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include "app/WebEngineStartup.h"
#include "platform/Error.h"
#include "platform/Version.h"
#include "support/HttpServer.h"
#include "web/WebEngineBrowser.h"

namespace {

// Distinct text written to the local file and also served by the loopback server: a probe whose
// title holds it has read the file's content, not just reached it.
const QByteArray kSecret = QByteArrayLiteral("kvelora-secret-42");

// The page's script gets TARGET and a done(result) that sets the title once.
QByteArray probePage(const QByteArray& target, const QByteArray& script) {
  // TARGET is placed between single quotes as it stands, so a target must hold no single quote.
  // The link fills the top-left 400x300, so a click at (50, 50) lands on it; done() sets the title
  // only once, so the first result wins, and after 4000 ms with none the title becomes
  // done:timeout.
  return QByteArrayLiteral(
             "<html><head><title>waiting</title></head><body><a id=link href='/popup.htm' target='_blank' "
             "style='display:block;width:400px;height:300px'>link</a><script>\n"
             "var TARGET = '") +
         target +
         QByteArrayLiteral(
             "';\nvar finished = false;\n"
             "function done(result) { if (!finished) { finished = true; document.title = 'done:' + result; } }\n"
             "setTimeout(function () { done('timeout'); }, 4000);\n") +
         script + QByteArrayLiteral("\n</script></body></html>");
}

// A resolved fetch reports 'read ' plus the body, so the secret shows in the title; a rejected one
// reports 'refused'.
const char kFetch[] =
    "fetch(TARGET).then(function (r) { return r.text(); })"
    ".then(function (t) { done('read ' + t); }, function () { done('refused'); });";
// An open or send that throws counts as refused, like a request that fails with onerror.
const char kXhr[] =
    "try { var x = new XMLHttpRequest(); x.open('GET', TARGET);"
    " x.onload = function () { done('read ' + x.responseText); };"
    " x.onerror = function () { done('refused'); }; x.send(); } catch (e) { done('refused'); }";
// Reading a frame's document from another origin throws, which reports 'refused'; the server's
// same-origin copy reads its text.
const char kFrame[] =
    "var f = document.createElement('iframe'); f.src = TARGET;"
    " f.onload = function () { try { done('read ' + f.contentDocument.body.innerText); }"
    " catch (e) { done('refused'); } }; document.body.appendChild(f);";
// If the page is left for TARGET this script dies with it and never reports 'stayed'; the test
// then sees the title of whatever replaced it.
const char kTopLevel[] = "setTimeout(function () { done('stayed'); }, 1500); location.href = TARGET;";

class WebSafetyTest : public QObject {
  Q_OBJECT
 public:
  // QTest calls initMain before it makes the application object, so the engine's switches are set
  // before the web engine starts.
  static void initMain() { prepareWebEngine(); }

 private Q_SLOTS:
  // The file is written once for all rows; dir_ keeps it until the test object goes.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QFile file(dir_.filePath(QStringLiteral("secret.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kSecret);
  }

  // Rows with local false read the server's copy of the same text: they must succeed, which shows
  // the probe itself works.
  void localFiles_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("local");  // the target is the local file, else the server's copy
    QTest::addColumn<bool>("readable");
    QTest::newRow("fetch of the server's copy") << QByteArray(kFetch) << false << true;
    QTest::newRow("fetch") << QByteArray(kFetch) << true << false;
    QTest::newRow("xhr") << QByteArray(kXhr) << true << false;
    QTest::newRow("frame of the server's copy") << QByteArray(kFrame) << false << true;
    QTest::newRow("frame") << QByteArray(kFrame) << true << false;
    QTest::newRow("going there") << QByteArray(kTopLevel) << true << false;
  }
  // The same probe reads the server's copy, so a refusal is the file's, not the probe's.
  void localFiles() {
    QFETCH(QByteArray, script);
    QFETCH(bool, local);
    QFETCH(bool, readable);
    HttpServer server;
    server.setPage(QStringLiteral("/secret.txt"), kSecret, "text/plain");
    // A local target is an encoded file: URL of the written file; otherwise it is the server's own
    // /secret.txt.
    const QByteArray target = local ? QUrl::fromLocalFile(dir_.filePath(QStringLiteral("secret.txt"))).toEncoded()
                                    : (server.base() + QStringLiteral("/secret.txt")).toUtf8();
    server.setPage(QStringLiteral("/probe.htm"), probePage(target, script));
    WebEngineBrowser browser;
    browser.resize(600, 480);
    browser.show();
    browser.Navigate(server.base() + QStringLiteral("/probe.htm"));
    // Every probe ends with a done: title, at the latest by its own 4000 ms timeout.
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title().startsWith(QStringLiteral("done:")), 10000);
    const QString title = browser.view()->title();
    QCOMPARE(title.contains(QString::fromLatin1(kSecret)), readable);
    // The view is still on the http probe, so no top-level move to the file took hold.
    QCOMPARE(browser.view()->url().scheme(), QStringLiteral("http"));
  }

  void windows_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("click");  // a user's click on the page's link
    // Without a click, window.open is reported straight away.
    QTest::newRow("window.open on load") << QByteArray("report(window.open('/popup.htm'));") << false;
    // The click handler only reports; the link's own _blank target still goes ahead.
    QTest::newRow("link with a new-window target")
        << QByteArray("link.onclick = function () { report(null); };") << true;
    QTest::newRow("window.open on a click")
        << QByteArray("link.onclick = function (e) { e.preventDefault(); report(window.open('/popup.htm')); };")
        << true;
  }
  // No window appears and the opened address is never asked for. A page may get a
  // window object back after a click, but that window is already closed.
  void windows() {
    QFETCH(QByteArray, script);
    QFETCH(bool, click);
    HttpServer server;
    // report() first sets the title to 'clicked' so the click loop stops, then after 1000 ms
    // reports whether the window object is null, closed or still open.
    server.setPage(QStringLiteral("/probe.htm"),
                   probePage("",
                             "var link = document.getElementById('link');\n"
                             "function report(w) { if (!finished) document.title = 'clicked'; setTimeout(function () {"
                             " done(w === null ? 'none' : w.closed ? 'closed' : 'open'); }, 1000); }\n" +
                                 script));
    // Served so that any request for the popup would show in server.requests().
    server.setPage(QStringLiteral("/popup.htm"), "<html><title>popup</title></html>");
    WebEngineBrowser browser;
    browser.resize(600, 480);
    browser.show();
    // Taken before loading, so any new top-level window shows as a difference.
    const QWidgetList before = QApplication::topLevelWidgets();
    browser.Navigate(server.base() + QStringLiteral("/probe.htm"));
    // The probe may already have reported before this check runs, so a done: title counts as
    // loaded too.
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->url().path() == QStringLiteral("/probe.htm") &&
                                 (browser.view()->title() == QStringLiteral("waiting") ||
                                  browser.view()->title().startsWith(QStringLiteral("done:"))),
                             10000);
    // The page takes input only once its first frame is drawn: click until it reacts.
    for (int attempt = 0; click && attempt < 30 && browser.view()->title() == QStringLiteral("waiting"); ++attempt) {
      // The focus proxy is the widget that takes the view's input; it may not exist until the page
      // first draws, hence the null check.
      if (QWidget* input = browser.view()->focusProxy())
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
      QTest::qWait(300);
    }
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title().startsWith(QStringLiteral("done:")), 10000);
    // Gives a window opened late time to appear before the checks.
    QTest::qWait(500);
    QVERIFY2(browser.view()->title() != QStringLiteral("done:open"), qPrintable(browser.view()->title()));
    QVERIFY2(browser.view()->title() != QStringLiteral("done:timeout"), "the click did not reach the page");
    // Only the probe was asked for: /popup.htm never reached the server.
    QCOMPARE(server.requests(), QStringList{QStringLiteral("/probe.htm")});
    QCOMPARE(QApplication::topLevelWidgets(), before);
    QCOMPARE(browser.view()->url().path(), QStringLiteral("/probe.htm"));
  }

  // A page, or what it holds, that names a javascript: address never gets it run:
  // not from a link, a form, a frame or a refresh. Each probe waits long enough for
  // the address to have run, then reports that the page stayed.
  void scriptAddresses_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("script");
    // top.done reports on the probe page itself even when the address runs inside a frame.
    const QByteArray ran = "javascript:top.done('ran')";
    QTest::newRow("link clicked") << "<a id=a href=\"" + ran + "\">a</a>" << QByteArray("a.click();");
    // Blanks, tabs and mixed case around the scheme still form a javascript: address once the URL
    // is parsed.
    QTest::newRow("link with blanks and case")
        << QByteArray("<a id=a href=\" \tJavaScript\t:top.done('ran')\">a</a>") << QByteArray("a.click();");
    QTest::newRow("image map area") << "<map name=m><area id=a shape=rect coords=0,0,9,9 href=\"" + ran + "\"></map>"
                                    << QByteArray("a.click();");
    QTest::newRow("form action") << "<form id=f action=\"" + ran + "\"><button id=b>b</button></form>"
                                 << QByteArray("b.click();");
    QTest::newRow("button's form action")
        << "<form action='/x'><button id=b formaction=\"" + ran + "\">b</button></form>" << QByteArray("b.click();");
    QTest::newRow("frame in the page") << "<iframe src=\"" + ran + "\"></iframe>" << QByteArray();
    QTest::newRow("frame added by the page") << QByteArray()
                                             << QByteArray("var f = document.createElement('iframe'); f.src = \"" +
                                                           ran + "\"; document.body.appendChild(f);");
    // The frame loads about:blank first and is sent to the script address 100 ms later.
    QTest::newRow("frame sent there") << QByteArray("<iframe id=f src='about:blank'></iframe>")
                                      << QByteArray("setTimeout(function () { f.src = \"" + ran + "\"; }, 100);");
    QTest::newRow("SVG link") << "<svg><a id=a xlink:href=\"" + ran + "\"><text y=10>a</text></a></svg>"
                              << QByteArray(
                                     "a.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));");
    // A template with the shadowroot attribute is parsed into a shadow root holding the frame.
    QTest::newRow("frame in a declared shadow root")
        << "<div><template shadowroot=open><iframe src=\"" + ran + "\"></iframe></template></div>" << QByteArray();
    // A refresh with no delay would go to the address as soon as the page loads.
    QTest::newRow("refresh") << "<meta http-equiv=refresh content=\"0;url=" + ran + "\">" << QByteArray();
  }
  void scriptAddresses() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, script);
    HttpServer server;
    // Since done() sets the title once, an address that runs reports 'ran' before the 1500 ms
    // 'stayed'.
    const QByteArray page = "<html><head><title>waiting</title></head><body>" + body +
                            "<script>\nvar finished = false;\n"
                            "function done(result) { if (!finished) { finished = true; document.title = 'done:' + "
                            "result; } }\n"
                            "setTimeout(function () { done('stayed'); }, 1500);\n" +
                            script + "\n</script></body></html>";
    server.setPage(QStringLiteral("/probe.htm"), page);
    WebEngineBrowser browser;
    browser.resize(400, 300);
    browser.show();
    browser.Navigate(server.base() + QStringLiteral("/probe.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title().startsWith(QStringLiteral("done:")), 10000);
    // Only 'stayed' passes: 'ran' means the address ran, and any other title means the page went
    // elsewhere.
    QCOMPARE(browser.view()->title(), QStringLiteral("done:stayed"));
    QCOMPARE(browser.view()->url().path(), QStringLiteral("/probe.htm"));
  }

  // Pages see the program's name and version in the user agent, beside the engine's.
  void namesTheProgram() {
    HttpServer server;
    // An empty target, since this probe reads only navigator.userAgent.
    server.setPage(QStringLiteral("/probe.htm"), probePage("", "done(navigator.userAgent);"));
    WebEngineBrowser browser;
    browser.resize(200, 100);
    browser.show();
    browser.Navigate(server.base() + QStringLiteral("/probe.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title().startsWith(QStringLiteral("done:")), 10000);
    const QString agent = browser.view()->title();
    // The program's name and full version close the user agent, after the engine's own parts.
    QVERIFY2(agent.endsWith(QStringLiteral(" Kvelora/") + version::fullText()), qPrintable(agent));
    QVERIFY2(agent.contains(QStringLiteral("Chrome/")), qPrintable(agent));
  }

  // None of these is an absolute web address: a file, a resource, a script, a path without scheme
  // or host, and http with an empty host.
  void addresses_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("local file") << QUrl::fromLocalFile(QStringLiteral("/etc/hostname")).toString();
    QTest::newRow("resource") << QStringLiteral("qrc:/icons/kvelora.svg");
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("relative") << QStringLiteral("/kvelora/zen.htm");
    QTest::newRow("no host") << QStringLiteral("http:///zen.htm");
  }
  // Navigate takes web addresses only.
  void addresses() {
    QFETCH(QString, address);
    WebEngineBrowser browser;
    // Navigate must throw for each of them instead of loading it.
    QVERIFY_THROWS_EXCEPTION(KveloraError, browser.Navigate(address));
    // The view's URL stays empty, so nothing was loaded before the throw.
    QVERIFY(browser.view()->url().isEmpty());
  }

 private:
  // Holds secret.txt for the whole run; the directory is removed when the test object is
  // destroyed.
  QTemporaryDir dir_;
};

}  // namespace

// Makes the application after initMain and runs each private slot in turn, data rows included.
QTEST_MAIN(WebSafetyTest)
#include "test_web_safety.moc"
