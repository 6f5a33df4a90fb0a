// The about window's contents against its design: every component's place, size,
// text and font, every text whole in its box, and the credits' version taken from
// the one place the program's version lives.
#include <QtTest>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/Controls.h"
#include "platform/Version.h"
#include "support/Harness.h"
#include "support/TextFit.h"
#include "windows/Unit1.h"
#include "windows/Unit3.h"

using namespace Qt::StringLiterals;

namespace {

// The dashed rule that sLabel3 and sLabel4 must both show, compared character for character,
// trailing space included.
const QString kRule =
    QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - ");

}  // namespace

// init() and cleanup() run around every test function, so each one gets a freshly started Harness
// and a newly shown about window.
class AboutWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The harness must start before Form3 is used; waiting for exposure lets the geometry and
  // visibility checks see the window mapped.
  void init() {
    harness_ = std::make_unique<Harness>();
    harness_->start();
    Form3->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
  }
  // Resetting the harness tears the program down after every test function.
  void cleanup() { harness_.reset(); }

  void window() {
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Про програму..."));
    // The design size is checked against the client area, not the framed window.
    QCOMPARE(Form3->client()->size(), QSize(359, 337));
    QVERIFY(!(Form3->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(Form3->windowFlags() & Qt::WindowMinimizeButtonHint));
  }

  void components_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // within its parent: the client area, or the scroll box for sLabel2
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    // Image1 carries a pixmap, so its text and font columns are left empty and are never read.
    QTest::newRow("Image1") << u"Image1"_s << QRect(8, 13, 60, 60) << QString() << QFont();
    QTest::newRow("sLabel1") << u"sLabel1"_s << QRect(70, 43, 285, 28)
                             << QStringLiteral(
                                    "Kvelora – Програма, для перегляду/прослуховування\n"
                                    "україномовних ТБ та радіо станцій в режимі on-line.")
                             << fonts::arial(8);
    QTest::newRow("sLabel3") << u"sLabel3"_s << QRect(64, 80, 294, 14) << kRule << fonts::arial(8);
    QTest::newRow("sScrollBox1") << u"sScrollBox1"_s << QRect(8, 96, 345, 225) << QString() << QFont();
    QTest::newRow("sLabel2") << u"sLabel2"_s << QRect(8, 8, 168, 42)
                             << QStringLiteral("Поточна версія: 1.3\nАвтор: команда Kvelora\nsite.test/contact")
                             << fonts::arial(8, true);
    QTest::newRow("sLabel4") << u"sLabel4"_s << QRect(64, 320, 252, 13) << kRule << fonts::msSansSerif8();
  }
  void components() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QFont, font);
    auto* widget = Form3->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    // A label with a pixmap is checked only for its 60x60 picture, and other labels for text, font
    // and fit. Widgets that are not labels, such as the scroll box, are checked only for place and
    // visibility.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->pixmap().isNull()) {
      QCOMPARE(label->pixmap().size(), QSize(60, 60));
    } else if (label) {
      QCOMPARE(label->text(), text);
      QCOMPARE(label->font().family(), font.family());
      // Pixel sizes are compared, so a font set in points, whose pixelSize is -1, matches only
      // another font set in points.
      QCOMPARE(label->font().pixelSize(), font.pixelSize());
      QCOMPARE(label->font().bold(), font.bold());
      QVERIFY(!label->wordWrap());  // the line breaks are the text's own
      const QString overflow = textOverflow(label);
      QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
  }

  // The credits must sit in a sunken frame and fit inside it without either scroll bar.
  void creditsSitInASunkenBoxWithoutScrollBars() {
    QScrollArea* box = Form3->sScrollBox1;
    QCOMPARE(box->frameShadow(), QFrame::Sunken);
    QVERIFY(box->widget()->isAncestorOf(Form3->sLabel2));
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QVERIFY(!box->verticalScrollBar()->isVisible());
  }

  void versionIsTheProgramsOne() {
    // The credits and the main window's caption read the same version.
    const QString first = Form3->sLabel2->text().section(u'\n', 0, 0);
    // components_data expects "1.3" literally, so both tests pass together only while shortText()
    // gives 1.3.
    QCOMPARE(first, QStringLiteral("Поточна версія: ") + version::shortText());
    // Spaces on both sides keep a version such as 1.3 from matching inside 1.31.
    QVERIFY(Form1->windowTitle().contains(QLatin1Char(' ') + version::shortText() + QLatin1Char(' ')));
  }

  void contactFollowsTheProjectSite_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("contact");
    QTest::newRow("default site") << u"http://kvelora.example"_s << u"kvelora.example/contact"_s;
    QTest::newRow("with a port") << u"http://127.0.0.1:9"_s << u"127.0.0.1:9/contact"_s;
  }
  void contactFollowsTheProjectSite() {
    QFETCH(QString, site);
    QFETCH(QString, contact);
    // The harness from init() is torn down first, then a new one is built with this row's
    // siteBase.
    harness_.reset();
    Harness::Options options;
    options.siteBase = site;
    harness_ = std::make_unique<Harness>(options);
    harness_->start();
    // section(2) takes the third line and everything after it.
    QCOMPARE(Form3->sLabel2->text().section(u'\n', 2), contact);
    const QString overflow = textOverflow(Form3->sLabel2);
    QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
  }

 private:
  // Created in init() and released in cleanup() or when a data row replaces it.
  std::unique_ptr<Harness> harness_;
};

// Creates the application and runs each private slot as a test, once per data row where a _data
// slot exists.
QTEST_MAIN(AboutWindowTest)
#include "test_about_window.moc"
