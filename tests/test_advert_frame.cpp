// The advert frame with a real web view: start-up loads the advert page of the site
// once, and only a 160x80 cut of the page shows, with no scroll bars.
#include <QtTest>

#include <QGroupBox>
#include <QWebEngineView>

#include "app/WebEngineStartup.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "web/WebEngineBrowser.h"
#include "windows/Unit1.h"

class AdvertFrameTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { prepareWebEngine(); }

 private:
  static QVariant evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    for (int i = 0; i < 500 && !done; ++i) QTest::qWait(10);
    return result;
  }

 private Q_SLOTS:
  void loadsTheAdvertOnceAtStart() {
    HttpServer site;
    // A page taller and wider than the view: scroll bars would show if allowed.
    site.setPage(QStringLiteral("/kvelora/adv/"),
                 "<html><body style='margin:0;background:#0a0'>"
                 "<div style='width:2000px;height:2000px'>advert</div></body></html>");
    Harness::Options options;
    options.realBrowser = true;
    options.siteBase = site.base();
    Harness harness(options);
    harness.start();
    Form1->show();

    auto* browser = qobject_cast<WebEngineBrowser*>(Form1->WebBrowser1);
    QVERIFY(browser);
    QTRY_COMPARE_WITH_TIMEOUT(site.requests(), QStringList{QStringLiteral("/kvelora/adv/")}, 15000);
    QCOMPARE(browser->view()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(browser->view()->size(), QSize(584, 450));

    // The holder shows the cut from (12, 17) of the page area: its whole 160x80.
    QCOMPARE(Form1->GroupBox1->size(), QSize(160, 80));
    QCOMPARE(Form1->WebBrowser1->geometry(), QRect(-12, -17, 584, 450));

    // The page reports whether its scroll bars take room: with none, the visible
    // width equals the view's width.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(browser->view(), QStringLiteral("document.body ? 1 : 0")).toInt() == 1, 10000);
    const int clientWidth = evaluate(browser->view(), QStringLiteral("document.documentElement.clientWidth")).toInt();
    QCOMPARE(clientWidth, 584);

    // Nothing loads it again: not showing, hiding the list, nor time passing.
    Form1->sBitBtn8Click();
    Form1->sBitBtn8Click();
    QTest::qWait(500);
    QCOMPARE(site.requests(), QStringList{QStringLiteral("/kvelora/adv/")});
  }
};

QTEST_MAIN(AdvertFrameTest)
#include "test_advert_frame.moc"
