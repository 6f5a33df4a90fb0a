// Start-up does the player's work first: while the program holds the web's start,
// the main window's creation navigates the advert frame first and hands the player
// its start-up channel, yet no web browser exists and the site hears nothing; once
// released, the advert loads, once, and is drawn in the window's ordinary backing
// store (software drawing of web content). Real Qt WebEngine, loopback site.
#include <QFile>
#include <QGroupBox>
#include <QWebEngineView>
#include <QtTest>

#include "app/WebEngineStartup.h"
#include "platform/Cp1251.h"
#include "platform/DeferredWebBrowser.h"
#include "platform/Error.h"
#include "platform/PagePlaceholder.h"
#include "platform/Services.h"
#include "support/Doubles.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "web/WebEngineBrowser.h"
#include "windows/Unit1.h"

class StartupOrderTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { prepareWebEngine(); }

 private Q_SLOTS:
  void playerFirstThenAdvert() {
    HttpServer site;
    site.setPage(QStringLiteral("/kvelora/adv/"),
                 "<html><body style='margin:0;background:#00aa00'>advert</body></html>");
    Harness::Options options;
    options.realBrowser = true;
    options.siteBase = site.base();
    Harness harness(options);
    services().makeBrowser = [](QWidget* parent) -> WebBrowser* { return new DeferredWebBrowser(parent, realBrowser); };
    QFile settings(harness.folder() + QStringLiteral("settings.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(cp1251::encode(QStringLiteral("[Інше]\r\nКанал при запуску:=http://radio.test/live\r\n")));
    settings.close();

    DeferredWebBrowser::holdStart();
    harness.start();
    auto* deferred = qobject_cast<DeferredWebBrowser*>(Form1->WebBrowser1);
    QVERIFY(deferred);
    // The player has its locator; no web browser exists yet.
    QCOMPARE(harness.player()->calls.filter(QStringLiteral("URL=")),
             QStringList{QStringLiteral("URL=http://radio.test/live")});
    QVERIFY(!deferred->real());
    QTest::qWait(300);
    QVERIFY(site.requests().isEmpty());

    Form1->show();
    DeferredWebBrowser::releaseStart();
    auto* browser = qobject_cast<WebEngineBrowser*>(deferred->real());
    QVERIFY(browser);
    QVERIFY(browser->hasView());
    QCOMPARE(browser->geometry(), QRect(0, 0, 584, 450));
    QTRY_COMPARE_WITH_TIMEOUT(site.requests(), QStringList{QStringLiteral("/kvelora/adv/")}, 15000);
    QCOMPARE(browser->view()->geometry(), QRect(0, 0, 584, 450));
    QCOMPARE(Form1->WebBrowser1->geometry(), QRect(-12, -17, 584, 450));

    // The page's green shows through the 160x80 holder when the window is drawn.
    const auto holderIsGreen = [] {
      const QImage shot = Form1->GroupBox1->grab().toImage();
      const QColor centre = shot.pixelColor(shot.rect().center());
      return centre.green() > 150 && centre.red() < 60 && centre.blue() < 60;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holderIsGreen(), 15000);
    QTest::qWait(300);
    QCOMPARE(site.requests(), QStringList{QStringLiteral("/kvelora/adv/")});
  }

  // While held, only the last address a component was given is loaded; an address no
  // browser may load throws at once, held or not.
  void heldNavigationsLoadTheLast() {
    HttpServer site;
    site.setPage(QStringLiteral("/a"), "<html><body>a</body></html>");
    site.setPage(QStringLiteral("/b"), "<html><body>b</body></html>");
    DeferredWebBrowser::holdStart();
    DeferredWebBrowser browser(nullptr, realBrowser);
    browser.resize(200, 100);
    browser.Navigate(site.base() + QStringLiteral("/a"));
    browser.Navigate(site.base() + QStringLiteral("/b"));
    QVERIFY_THROWS_EXCEPTION(KveloraError, browser.Navigate(QStringLiteral("file:///etc/passwd")));
    QVERIFY(!browser.real());
    DeferredWebBrowser::releaseStart();
    QTRY_COMPARE_WITH_TIMEOUT(site.requests(), QStringList{QStringLiteral("/b")}, 15000);
    QVERIFY_THROWS_EXCEPTION(KveloraError, browser.Navigate(QStringLiteral("about:blank")));
  }

  // The real browser gets the component's words for a page that cannot be had, follows
  // its size, and takes every later address; one asked for nothing waits for its first.
  void realBrowserFollowsTheComponent() {
    DeferredWebBrowser::releaseStart();
    QWidget holder;
    DeferredWebBrowser browser(&holder,
                               [](QWidget* parent, QString*) -> WebBrowser* { return new RecordingBrowser(parent); });
    holder.show();
    browser.setUnavailableText(QStringLiteral("Немає сторінки"));
    QVERIFY(!browser.real());
    browser.Navigate(QStringLiteral("http://site.test/one"));
    auto* real = qobject_cast<RecordingBrowser*>(browser.real());
    QVERIFY(real);
    browser.Navigate(QStringLiteral("http://site.test/two"));
    browser.setUnavailableText(QStringLiteral("Сайт мовчить"));
    browser.setGeometry(-12, -17, 300, 200);
    QCOMPARE(real->navigations,
             (QStringList{QStringLiteral("http://site.test/one"), QStringLiteral("http://site.test/two")}));
    QCOMPARE(real->unavailableText(), QStringLiteral("Сайт мовчить"));
    QCOMPARE(real->geometry(), QRect(0, 0, 300, 200));
  }

  // A browser that cannot be made (the web module not loaded) leaves the component
  // showing its unavailable text, and the reason in the log once.
  void noBrowserShowsTheUnavailableText() {
    DeferredWebBrowser::holdStart();
    const auto cannot = [](QWidget*, QString* error) -> WebBrowser* {
      *error = QStringLiteral("no module here");
      return nullptr;
    };
    DeferredWebBrowser first(nullptr, cannot), second(nullptr, cannot);
    first.resize(160, 80);
    first.Navigate(QStringLiteral("http://site.test/adv/"));
    second.Navigate(QStringLiteral("http://site.test/elite/"));
    QTest::ignoreMessage(QtWarningMsg, "web pages cannot be shown: no module here");
    DeferredWebBrowser::releaseStart();
    QVERIFY(!first.real() && !second.real());
    QVERIFY(first.placeholder() && second.placeholder());
    QCOMPARE(first.placeholder()->text(), QStringLiteral("Сайт недоступний"));
    QCOMPARE(first.placeholder()->geometry(), QRect(0, 0, 160, 80));
    first.setUnavailableText(QStringLiteral("Реклама недоступна"));
    QCOMPARE(first.placeholder()->text(), QStringLiteral("Реклама недоступна"));
    first.Navigate(QStringLiteral("http://site.test/again"));  // nothing more to log, nothing thrown
    QVERIFY(!first.real());
  }

 private:
  static WebBrowser* realBrowser(QWidget* parent, QString*) { return new WebEngineBrowser(parent); }
};

QTEST_MAIN(StartupOrderTest)
#include "test_startup_order.moc"
