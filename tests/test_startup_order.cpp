// Start-up does the player's work first: while the program holds the web engine's
// start, the main window's creation navigates the advert frame first and hands the
// player its start-up channel, yet no web engine exists and the site hears nothing;
// once released, the advert loads, once, and is drawn in the window's ordinary
// backing store (software drawing of web content). Real Qt WebEngine, loopback site.
#include <QFile>
#include <QGroupBox>
#include <QWebEngineView>
#include <QtTest>

#include "app/WebEngineStartup.h"
#include "platform/Cp1251.h"
#include "platform/Error.h"
#include "platform/WebEngineBrowser.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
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
    QFile settings(harness.folder() + QStringLiteral("settings.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(cp1251::encode(QStringLiteral("[Інше]\r\nКанал при запуску:=http://radio.test/live\r\n")));
    settings.close();

    WebEngineBrowser::holdStart();
    harness.start();
    auto* browser = qobject_cast<WebEngineBrowser*>(Form1->WebBrowser1);
    QVERIFY(browser);
    // The player has its locator; the web engine has not started.
    QCOMPARE(harness.player()->calls.filter(QStringLiteral("URL=")),
             QStringList{QStringLiteral("URL=http://radio.test/live")});
    QVERIFY(!browser->hasView());
    QTest::qWait(300);
    QVERIFY(site.requests().isEmpty());

    Form1->show();
    WebEngineBrowser::releaseStart();
    QVERIFY(browser->hasView());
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

  // While held, only the last address a view was given is loaded.
  void heldNavigationsLoadTheLast() {
    HttpServer site;
    site.setPage(QStringLiteral("/a"), "<html><body>a</body></html>");
    site.setPage(QStringLiteral("/b"), "<html><body>b</body></html>");
    WebEngineBrowser::holdStart();
    WebEngineBrowser browser;
    browser.resize(200, 100);
    browser.Navigate(site.base() + QStringLiteral("/a"));
    browser.Navigate(site.base() + QStringLiteral("/b"));
    QVERIFY_THROWS_EXCEPTION(KveloraError, browser.Navigate(QStringLiteral("file:///etc/passwd")));
    QVERIFY(!browser.hasView());
    WebEngineBrowser::releaseStart();
    QTRY_COMPARE_WITH_TIMEOUT(site.requests(), QStringList{QStringLiteral("/b")}, 15000);
  }
};

QTEST_MAIN(StartupOrderTest)
#include "test_startup_order.moc"
