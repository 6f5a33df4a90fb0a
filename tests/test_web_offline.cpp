// The web views when the site cannot be reached: a refused connection, an unknown
// host, an HTTP error status or a server that never answers shows a placeholder in
// the skin's colours, in the part of the view that shows, instead of any error
// page; a page that loads shows no placeholder and asks for nothing more; the next
// Navigate after a fault recovers. Real Qt WebEngine against a loopback site.
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include "app/WebEngineStartup.h"
#include "platform/PagePlaceholder.h"
#include "skins/SkinManager.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "web/RendererMemoryWatch.h"
#include "web/WebEngineBrowser.h"
#include "windows/Unit1.h"
#include "windows/Unit4.h"

namespace {

// A site that answers by path: /e404 and /e500 with those statuses and a page of
// their own, /stall and /stall.png accept and never answer, /slow-part.htm is a
// green page with a picture from /stall.png, anything else is a green page.
class FaultySite : public QObject {
 public:
  FaultySite() {
    if (!server_.listen(QHostAddress::LocalHost)) qFatal("FaultySite: cannot listen");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + path;
  }
  QStringList requests;

 private:
  void answer(QTcpSocket* socket) {
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);
    const QByteArray path = head.split(' ').value(1);
    requests.append(QString::fromLatin1(path));
    if (path == "/stall" || path == "/stall.png") return;
    QByteArray status = "200 OK";
    QByteArray body = "<html><body style='margin:0;background:#00aa00'>good page</body></html>";
    if (path == "/slow-part.htm")
      body = "<html><body style='margin:0;background:#00aa00'><img src='/stall.png'></body></html>";
    if (path == "/e404") status = "404 Not Found", body = "<html><body>the server's own 404 page</body></html>";
    if (path == "/e500")
      status = "500 Internal Server Error", body = "<html><body>the server's own 500 page</body></html>";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }
  QTcpServer server_;
};

WebEngineBrowser* browserOf(int form) {
  return qobject_cast<WebEngineBrowser*>(form == 1 ? Form1->WebBrowser1 : Form4->WebBrowser1);
}

QWidget* holderOf(int form) { return form == 1 ? static_cast<QWidget*>(Form1->GroupBox1) : Form4->sGroupBox1; }

// The visible cut of each view, in the view's own coordinates.
QRect cutOf(int form) { return form == 1 ? QRect(12, 17, 160, 80) : QRect(20, 18, 435, 376); }

bool near(QColor a, QColor b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Waits for the page's current load to end; true when it loaded.
bool waitLoaded(QSignalSpy& finished, int count = 1) {
  if (finished.count() < count && !QTest::qWaitFor([&] { return finished.count() >= count; }, 15000)) return false;
  return finished.at(count - 1).first().toBool();
}

}  // namespace

class WebOfflineTest : public QObject {
  Q_OBJECT
 public:
  static void initMain() { prepareWebEngine(); }

 private:
  // Starts the windows with the site's advert loaded in the main window and both windows shown.
  static void startOn(Harness& harness) {
    harness.start();
    QSignalSpy advert(browserOf(1)->view()->page(), &QWebEnginePage::loadFinished);
    Form1->show();
    Form4->show();
    QVERIFY(waitLoaded(advert));
  }

  static Harness::Options optionsFor(const FaultySite& site) {
    Harness::Options options;
    options.realBrowser = true;
    options.skins = true;
    options.siteBase = site.url(QString());
    return options;
  }

 private Q_SLOTS:
  void siteFaults_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("fault");
    for (int form : {1, 4}) {
      for (const char* fault : {"refused", "unknown host", "404", "500", "stall"})
        QTest::addRow("%s, form %d", fault, form) << form << QString::fromLatin1(fault);
    }
  }
  void siteFaults() {
    QFETCH(int, form);
    QFETCH(QString, fault);
    int errorPages = 0;  // outlives the windows, which may still report as they go
    FaultySite site;
    Harness harness(optionsFor(site));
    startOn(harness);
    WebEngineBrowser* browser = browserOf(form);
    connect(browser->view()->page(), &QWebEnginePage::loadingChanged, this,
            [&](const QWebEngineLoadingInfo& info) { errorPages += info.isErrorPage() ? 1 : 0; });

    QString url;
    if (fault == QLatin1String("refused")) url = StreamServer::refusedUrl();
    if (fault == QLatin1String("unknown host")) url = QStringLiteral("http://kvelora-site.invalid/kvelora/adv/");
    if (fault == QLatin1String("404")) url = site.url(QStringLiteral("/e404"));
    if (fault == QLatin1String("500")) url = site.url(QStringLiteral("/e500"));
    if (fault == QLatin1String("stall")) url = site.url(QStringLiteral("/stall"));
    QElapsedTimer clock;
    clock.start();
    browser->Navigate(url);
    QVERIFY(!browser->showsPlaceholder());
    QTRY_VERIFY_WITH_TIMEOUT(browser->showsPlaceholder(), 15000);
    if (fault == QLatin1String("stall")) {
      // Given up at the answer timeout (a coarse timer: within 5 %), not before.
      QVERIFY2(clock.elapsed() >= WebEngineBrowser::kAnswerTimeoutMs * 94 / 100,
               qPrintable(QString::number(clock.elapsed())));
    } else {
      QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
    QTest::qWait(300);  // anything late from the engine would arrive now
    QVERIFY(browser->showsPlaceholder());
    QCOMPARE(browser->placeholder()->text(), browser->unavailableText());
    QCOMPARE(errorPages, 0);
    // The placeholder covers the whole view, above it.
    QCOMPARE(browser->placeholder()->geometry(), browser->rect());
    QCOMPARE(browser->placeholder()->visibleCut(), cutOf(form));
    QCOMPARE(browser->children().last(), browser->placeholder());
  }

  // A good page never shows the placeholder while it loads, and is asked for once.
  void goodPageShowsNoPlaceholder_data() {
    QTest::addColumn<int>("form");
    QTest::newRow("advert") << 1;
    QTest::newRow("elite") << 4;
  }
  void goodPageShowsNoPlaceholder() {
    QFETCH(int, form);
    FaultySite site;
    Harness harness(optionsFor(site));
    startOn(harness);
    WebEngineBrowser* browser = browserOf(form);
    QSignalSpy finished(browser->view()->page(), &QWebEnginePage::loadFinished);
    site.requests.clear();
    browser->Navigate(site.url(QStringLiteral("/good.htm")));
    bool placeholderSeen = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
          placeholderSeen = placeholderSeen || browser->showsPlaceholder();
          return finished.count() > 0;
        },
        15000));
    QVERIFY(finished.first().first().toBool());
    QVERIFY(!placeholderSeen);
    QVERIFY(!browser->placeholder());  // never even made
    QTest::qWait(300);
    QCOMPARE(site.requests, QStringList{QStringLiteral("/good.htm")});
    // The page's green shows in the holder.
    QTRY_VERIFY_WITH_TIMEOUT(near(holderOf(form)->grab().toImage().pixelColor(5, 5), QColor(0x00, 0xaa, 0x00)), 5000);
  }

  // A page that has come while one of its parts never does is a page that loads, not a fault.
  void pageWithAStalledPartIsNoFault() {
    FaultySite site;
    Harness harness(optionsFor(site));
    startOn(harness);
    WebEngineBrowser* browser = browserOf(1);
    browser->Navigate(site.url(QStringLiteral("/slow-part.htm")));
    QTRY_VERIFY_WITH_TIMEOUT(site.requests.contains(QStringLiteral("/stall.png")), 10000);
    QTest::qWait(WebEngineBrowser::kAnswerTimeoutMs + 1500);
    QVERIFY(!browser->showsPlaceholder());
    QVERIFY(near(holderOf(1)->grab().toImage().pixelColor(5, 5), QColor(0x00, 0xaa, 0x00)));
  }

  // After a fault the placeholder stays while the next page loads and goes once it has.
  void recoversOnNextNavigation_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("faultPath");
    QTest::newRow("advert after 500") << 1 << "/e500";
    QTest::newRow("elite after 404") << 4 << "/e404";
    QTest::newRow("advert after a refused connection") << 1 << QString();
  }
  void recoversOnNextNavigation() {
    QFETCH(int, form);
    QFETCH(QString, faultPath);
    bool placeholderLeftEarly = false;  // outlives the windows, which may still report as they go
    FaultySite site;
    Harness harness(optionsFor(site));
    startOn(harness);
    WebEngineBrowser* browser = browserOf(form);
    browser->Navigate(faultPath.isEmpty() ? StreamServer::refusedUrl() : site.url(faultPath));
    QTRY_VERIFY_WITH_TIMEOUT(browser->showsPlaceholder(), 15000);

    site.requests.clear();
    QSignalSpy finished(browser->view()->page(), &QWebEnginePage::loadFinished);
    connect(browser->view()->page(), &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo& info) {
      if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus && !browser->showsPlaceholder())
        placeholderLeftEarly = true;
    });
    browser->Navigate(site.url(QStringLiteral("/good.htm")));
    QVERIFY(browser->showsPlaceholder());
    QVERIFY(waitLoaded(finished));
    QVERIFY(!placeholderLeftEarly);
    QVERIFY(!browser->showsPlaceholder());
    QCOMPARE(site.requests, QStringList{QStringLiteral("/good.htm")});
    QTRY_VERIFY_WITH_TIMEOUT(near(holderOf(form)->grab().toImage().pixelColor(5, 5), QColor(0x00, 0xaa, 0x00)), 5000);
  }

  // A renderer ended (here by the memory watch) leaves the placeholder; the next load brings the page back.
  void rendererEndShowsPlaceholder() {
    FaultySite site;
    Harness harness(optionsFor(site));
    startOn(harness);
    WebEngineBrowser* browser = browserOf(1);
    QSignalSpy ended(browser->view()->page(), &QWebEnginePage::renderProcessTerminated);
    browser->memoryWatch()->setLimit(1);
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1, 10000);
    QVERIFY(browser->showsPlaceholder());
    browser->memoryWatch()->setLimit(RendererMemoryWatch::kDefaultLimitBytes);
    QSignalSpy finished(browser->view()->page(), &QWebEnginePage::loadFinished);
    browser->Navigate(site.url(QStringLiteral("/again.htm")));
    QVERIFY(waitLoaded(finished));
    QVERIFY(!browser->showsPlaceholder());
  }

  // In every skin the visible cut is drawn in the skin's colours, its text wholly inside the cut.
  void placeholderInEachSkin_data() {
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("shot");
    QTest::newRow("standard") << QStringLiteral("Стандартний (internal)") << "standard";
    QTest::newRow("wlm") << QStringLiteral("WLM (internal)") << "wlm";
    QTest::newRow("calcium") << QStringLiteral("Calcium (internal)") << "calcium";
    QTest::newRow("dark") << QStringLiteral("Dark (internal)") << "dark";
  }
  void placeholderInEachSkin() {
    QFETCH(QString, skin);
    QFETCH(QString, shot);
    FaultySite site;
    Harness harness(optionsFor(site));
    startOn(harness);
    for (int form : {1, 4}) {
      browserOf(form)->Navigate(StreamServer::refusedUrl());
      QTRY_VERIFY_WITH_TIMEOUT(browserOf(form)->showsPlaceholder(), 15000);
    }
    // The skin changes while the placeholder shows: it follows.
    Form1->sSkinManager1->setSkinName(skin);
    QTest::qWait(400);  // past the skin's fade
    const QPalette palette = QApplication::palette();
    const QColor background = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    QDir().mkpath(QStringLiteral("/tmp/face-shots"));
    for (int form : {1, 4}) {
      WebEngineBrowser* browser = browserOf(form);
      const QImage seen = holderOf(form)->grab().toImage();
      seen.save(QStringLiteral("/tmp/face-shots/%1-%2.png").arg(QLatin1String(form == 1 ? "advert" : "elite"), shot));
      const QImage whole = browser->grab().toImage();
      const QRect cut = cutOf(form);
      // Everything that is not background lies inside the cut, clear of its edges.
      QRect drawn;
      int textPixels = 0;
      for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
          const QColor pixel = whole.pixelColor(x, y);
          if (near(pixel, background, 2)) continue;
          drawn |= QRect(x, y, 1, 1);
          if (near(pixel, text, 24)) ++textPixels;
        }
      }
      QVERIFY2(cut.adjusted(2, 2, -2, -2).contains(drawn), qPrintable(QStringLiteral("form %1 drew at %2,%3 %4x%5")
                                                                          .arg(form)
                                                                          .arg(drawn.x())
                                                                          .arg(drawn.y())
                                                                          .arg(drawn.width())
                                                                          .arg(drawn.height())));
      QVERIFY(textPixels > 20);
      // Centred in the cut, within a few pixels.
      QVERIFY(std::abs(drawn.center().x() - cut.center().x()) <= 3);
      QVERIFY(std::abs(drawn.center().y() - cut.center().y()) <= 3);
      QCOMPARE(seen.pixelColor(1, 1), background);
      QCOMPARE(seen.pixelColor(seen.width() - 2, seen.height() - 2), background);
    }
  }
};

QTEST_MAIN(WebOfflineTest)
#include "test_web_offline.moc"
