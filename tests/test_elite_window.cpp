// The elite channels window: its layout, the pages its lists load into a real web
// view from a local web server, closing and reopening, and failures.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineView>
#include <QtTest>

#include "app/WebEngineStartup.h"
#include "catalogue/Catalogue.h"
#include "support/Harness.h"
#include "support/HttpServer.h"
#include "support/UserActions.h"
#include "web/WebEngineBrowser.h"
#include "windows/Unit1.h"
#include "windows/Unit4.h"

namespace {

// Builds a minimal HTML page whose title and body are both the given text, so a real web view's
// title() shows which page the server sent. The text goes in unescaped.
QByteArray page(const char* title) {
  return QByteArrayLiteral("<html><head><title>") + title + QByteArrayLiteral("</title></head><body>") + title +
         QByteArrayLiteral("</body></html>");
}

// Maps "elite" to sComboBox1 and every other name, "reserve" included, to sComboBox2. It reads the
// global Form4, so it can only be called after harness.start() has made the window.
QComboBox* listNamed(const QString& name) {
  return name == QLatin1String("elite") ? Form4->sComboBox1 : Form4->sComboBox2;
}

}  // namespace

// Each test builds and starts its own Harness, then reaches the windows through the globals Form1
// and Form4. No window state carries from one test to the next.
class EliteWindowTest : public QObject {
  Q_OBJECT
 public:
  // QTEST_MAIN calls initMain before it constructs the application object, so whatever
  // prepareWebEngine sets up is already in place when the application starts.
  static void initMain() { prepareWebEngine(); }

 private Q_SLOTS:
  // Each row gives a widget's object name, its parent's object name and its geometry relative to
  // that parent. WebBrowser1, at (-20,-18) and 600x480, reaches past its 435x376 group box on
  // every side, so the box clips it.
  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("sGroupBox5") << "sGroupBox5"
                                << "client" << QRect(8, 0, 449, 401);
    QTest::newRow("sGroupBox1") << "sGroupBox1"
                                << "sGroupBox5" << QRect(6, 17, 435, 376);
    QTest::newRow("WebBrowser1") << "WebBrowser1"
                                 << "sGroupBox1" << QRect(-20, -18, 600, 480);
    QTest::newRow("sComboBox1") << "sComboBox1"
                                << "client" << QRect(8, 408, 449, 22);
    QTest::newRow("sLabel1") << "sLabel1"
                             << "client" << QRect(8, 432, 87, 13);
    QTest::newRow("sComboBox2") << "sComboBox2"
                                << "client" << QRect(8, 448, 449, 21);
  }
  void layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    Harness harness;
    harness.start();
    // findChild searches all descendants, so nested widgets are found by object name alone. The
    // parent check then pins where each one sits.
    auto* widget = Form4->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
  }

  // Per list: the row height each item reports through SizeHintRole, and the font's pixel size.
  // Elite rows are 14 high and reserve rows 13, both at 11 pixels.
  void lists_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("elite") << "elite" << 14 << 11;
    QTest::newRow("reserve") << "reserve" << 13 << 11;
  }
  // Rows in table order, their height, 16 at a time, no selection at first.
  void lists() {
    QFETCH(QString, list);
    QFETCH(int, rowHeight);
    QFETCH(int, fontPixels);
    Harness harness;
    harness.start();
    QComboBox* box = listNamed(list);
    // The expected rows come from builtInCatalogue, so the boxes must mirror its order and labels
    // exactly.
    const ChannelList& rows = list == QLatin1String("elite") ? builtInCatalogue().elite : builtInCatalogue().reserve;
    QCOMPARE(box->count(), int(rows.size()));
    for (int i = 0; i < box->count(); ++i) {
      QCOMPARE(box->itemText(i), rows[std::size_t(i)].label);
      QCOMPARE(box->model()->index(i, 0).data(Qt::SizeHintRole).toSize().height(), rowHeight);
    }
    QCOMPARE(box->maxVisibleItems(), 16);
    QCOMPARE(box->font().pixelSize(), fontPixels);
    // -1 means no row is current, so nothing is loaded until the user picks one.
    QCOMPARE(box->currentIndex(), -1);
  }

  void window() {
    Harness harness;
    harness.start();
    QCOMPARE(Form4->windowTitle(), QStringLiteral("Елітні телеканали"));
    // This checks the client area's size, not the outer window's.
    QCOMPARE(Form4->client()->size(), QSize(465, 479));
    QCOMPARE(Form4->sLabel1->text(), QStringLiteral("Резервні канали:"));
    QCOMPARE(Form4->WebBrowser1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(Form4->sGroupBox1->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(Form4->sGroupBox1->autoFillBackground());
    // Starting the harness leaves the window hidden. It appears only through Show or a press of
    // sButton1.
    QVERIFY(!Form4->isVisible());
  }

  void choices_data() {
    QTest::addColumn<QStringList>("steps");  // "elite 1": choose elite row 1
    QTest::addColumn<QStringList>("pages");  // what the browser was told to load
    QTest::newRow("elite row 1") << QStringList{QStringLiteral("elite 1")}
                                 << QStringList{QStringLiteral("/kvelora/elite/megasport.htm")};
    QTest::newRow("last rows") << QStringList{QStringLiteral("elite 18"), QStringLiteral("reserve 19")}
                               << QStringList{QStringLiteral("/kvelora/elite/100news.htm"),
                                              QStringLiteral("/kvelora/elite/ubr.htm")};
    // Row 0 of either list never navigates. In the next row, choosing reserve 4 and then row 0
    // leaves only ictv's load.
    QTest::newRow("row 0 loads nothing") << QStringList{QStringLiteral("elite 0"), QStringLiteral("reserve 0")}
                                         << QStringList{};
    QTest::newRow("row 0 keeps the page") << QStringList{QStringLiteral("reserve 4"), QStringLiteral("reserve 0")}
                                          << QStringList{QStringLiteral("/kvelora/elite/ictv.htm")};
    // Choosing the same row twice loads the page twice, so a repeated choice is not filtered out.
    QTest::newRow("same row again reloads")
        << QStringList{QStringLiteral("elite 2"), QStringLiteral("elite 2")}
        << QStringList{QStringLiteral("/kvelora/elite/sport1.htm"), QStringLiteral("/kvelora/elite/sport1.htm")};
  }
  // Exactly one load per choice of rows 1..N, none for row 0.
  void choices() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, pages);
    Harness harness;
    harness.start();
    Form4->Show();
    // "reserve 19" splits into "reserve", which listNamed turns into sComboBox2, and row 19.
    for (const QString& step : steps) chooseRow(listNamed(step.section(u' ', 0, 0)), step.section(u' ', 1).toInt());
    QStringList expected;
    for (const QString& p : pages) expected.append(QStringLiteral("http://site.test") + p);
    QCOMPARE(harness.browser(4)->navigations, expected);
    QCOMPARE(harness.errors, QStringList{});
  }

  // A failing load goes to the error box and the list keeps the row.
  void failingLoadKeepsTheRow() {
    Harness harness;
    harness.start();
    Form4->Show();
    // failNext makes the next navigation fail. One error is expected, yet the box still shows row
    // 2.
    harness.browser(4)->failNext = true;
    chooseRow(Form4->sComboBox1, 2);
    QCOMPARE(harness.errors.size(), 1);
    QCOMPARE(Form4->sComboBox1->currentIndex(), 2);
  }

  // If the closing page cannot be loaded, the window stays open; the next close works.
  void failingCloseKeepsTheWindowOpen() {
    Harness harness;
    harness.start();
    Form4->Show();
    harness.browser(4)->failNext = true;
    // Close first navigates to the closing page. When that navigation fails, the window stays
    // visible. The second Close succeeds, and the log holds zen.htm just once, so the failed
    // attempt is not recorded.
    Form4->Close();
    QVERIFY(Form4->isVisible());
    QCOMPARE(harness.errors.size(), 1);
    Form4->Close();
    QVERIFY(!Form4->isVisible());
    QCOMPARE(harness.browser(4)->navigations, QStringList{QStringLiteral("http://site.test/kvelora/zen.htm")});
  }

  // If the main player refuses to stop, the window is not shown.
  void refusedStopShowsNoWindow() {
    Harness harness;
    harness.start();
    // With stop failing, pressing sButton1 shows the error and never opens the window.
    harness.player()->failing.insert(QStringLiteral("stop"));
    Form1->sButton1->click();
    QVERIFY(!Form4->isVisible());
    QCOMPARE(harness.errors.size(), 1);
  }

  // The whole round with a real web view: the request log shows exactly the pages loaded.
  void realPagesThroughOpenCloseAndReopen() {
    // The server holds only the pages this round needs. The adv page is there for the main
    // window's advert frame.
    HttpServer server;
    for (const char* name : {"megasport", "ictv"})
      server.setPage(QStringLiteral("/kvelora/elite/%1.htm").arg(QLatin1String(name)), page(name));
    server.setPage(QStringLiteral("/kvelora/zen.htm"), page("zen"));
    server.setPage(QStringLiteral("/kvelora/adv/"), page("adv"));
    Harness::Options options;
    options.realBrowser = true;
    options.siteBase = server.base();
    Harness harness(options);
    harness.start();
    // The cast succeeds only because realBrowser is set. With the recording browser, qobject_cast
    // would give null.
    QWebEngineView* view = qobject_cast<WebEngineBrowser*>(Form4->WebBrowser1)->view();
    RecordingPlayer* player = harness.player();
    player->url = QStringLiteral("http://radio.example/stream");
    // The call log is cleared so that the stop counts start from this first press.
    player->calls.clear();
    // The main window's advert frame asks for its own page; only the elite pages count here.
    const auto elitePages = [&server] {
      QStringList pages = server.requests();
      pages.removeAll(QStringLiteral("/kvelora/adv/"));
      return pages;
    };

    Form1->sButton1->click();
    QVERIFY(Form4->isVisible());
    QCOMPARE(player->calls, QStringList{QStringLiteral("stop")});
    // After the wait, no elite page has been asked for and the view has no address: opening the
    // window loads nothing.
    QTest::qWait(300);
    QCOMPARE(elitePages(), QStringList{});
    QVERIFY(view->url().isEmpty());

    chooseRow(Form4->sComboBox1, 1);
    // Loading is asynchronous, so QTRY_COMPARE polls until the title matches the text that page()
    // put in.
    QTRY_COMPARE(view->title(), QStringLiteral("megasport"));
    chooseRow(Form4->sComboBox2, 4);
    QTRY_COMPARE(view->title(), QStringLiteral("ictv"));
    QCOMPARE(Form4->sComboBox1->currentText(), QStringLiteral("Мегаспорт"));
    QCOMPARE(Form4->sComboBox2->currentText(), QStringLiteral("ICTV"));

    Form4->Close();
    QVERIFY(!Form4->isVisible());
    // The closing page loads even though the window is already hidden.
    QTRY_COMPARE(view->title(), QStringLiteral("zen"));

    Form1->sButton1->click();
    QVERIFY(Form4->isVisible());
    QTest::qWait(300);
    // Reopening does not reload: the view still shows zen, and both lists keep rows 1 and 4.
    QCOMPARE(view->title(), QStringLiteral("zen"));
    QCOMPARE(Form4->sComboBox1->currentIndex(), 1);
    QCOMPARE(Form4->sComboBox2->currentIndex(), 4);

    // Pressed while open: stops the player again; the page stays.
    Form1->sButton1->click();
    QVERIFY(Form4->isVisible());
    // Exactly three elite requests after open, close, reopen and a press while open, so the last
    // two presses loaded nothing.
    QCOMPARE(elitePages(),
             QStringList({QStringLiteral("/kvelora/elite/megasport.htm"), QStringLiteral("/kvelora/elite/ictv.htm"),
                          QStringLiteral("/kvelora/zen.htm")}));
    // Each of the three presses called stop once, and none of them changed the player's address.
    QCOMPARE(player->calls, QStringList({QStringLiteral("stop"), QStringLiteral("stop"), QStringLiteral("stop")}));
    QCOMPARE(player->url, QStringLiteral("http://radio.example/stream"));
    QCOMPARE(harness.errors, QStringList{});
  }
};

QTEST_MAIN(EliteWindowTest)
#include "test_elite_window.moc"
