// The real program, under Xvfb: its file needs none of Qt WebEngine's libraries to
// start, and loads its web pages through the web module built into it once the main
// window has painted: the advert frame's page is asked for and shows in the window.
#include <QtTest>

#include <QElapsedTimer>
#include <QProcess>

#include "support/HttpServer.h"
#include "support/ProgramRun.h"
#include "support/XDesktop.h"

using namespace Qt::StringLiterals;

namespace {

// How many of the window's pixels, as the X server shows them, are the page's green.
int greenPixels(const QString& window) {
  QProcess import;
  import.start(u"import"_s, {u"-window"_s, window, u"png:-"_s});
  if (!import.waitForFinished(10000)) return 0;
  const QImage shot = QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
  int green = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) green += line[x] == qRgb(0x00, 0xaa, 0x00);
  }
  return green;
}

}  // namespace

class WebModuleEndToEndTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test.sh starts");
  }

  void programStartsWithoutTheWebEngine() {
    QProcess readelf;
    readelf.start(u"readelf"_s, {u"--dynamic"_s, QStringLiteral(KVELORA_BINARY)});
    QVERIFY(readelf.waitForFinished(10000));
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    QVERIFY2(needed.contains(u"libQt6Widgets"_s), qPrintable(needed));
    QVERIFY2(!needed.contains(u"WebEngine"_s) && !needed.contains(u"Qt6Quick"_s), qPrintable(needed));
  }

  void advertLoadsThroughTheModule() {
    HttpServer site;
    site.setPage(u"/kvelora/adv/"_s, "<html><body style='margin:0;background:#00aa00'></body></html>");
    ProgramRun program;
    program.environment().insert(u"KVELORA_SITE"_s, site.base());
    program.environment().insert(u"QT_LOGGING_RULES"_s, u"kvelora.lifecycle.info=true;kvelora.web.info=true"_s);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.start());
    const QString main = program.waitForWindow(u"^\\.:: Kvelora 1\\.3 ::\\.$"_s);
    QVERIFY2(!main.isEmpty(), program.standardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(site.requests().contains(u"/kvelora/adv/"_s), 20000);
    const qint64 asked = clock.elapsed();
    // The advert's holder is 160x80, less its frame. Each look takes a screenshot, so the wait is by the clock.
    int green = 0;
    while ((green = greenPixels(main)) <= 100 * 50 && clock.elapsed() < asked + 30000) QTest::qWait(100);
    QVERIFY2(green > 100 * 50,
             qPrintable(u"asked at %1 ms, %2 green pixels at %3 ms; the program said:\n"_s.arg(asked).arg(green).arg(
                            clock.elapsed()) +
                        QString::fromUtf8(program.standardError())));
    QVERIFY(!program.standardError().contains("web pages cannot be shown"));
  }
};

QTEST_MAIN(WebModuleEndToEndTest)
#include "test_e2e_web_module.moc"
