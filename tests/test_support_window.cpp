// The project-support window's contents against its design, with recording
// doubles for the clipboard and the shell: every component's place, size, text and
// font; the pictures at their own size, cut off at their boxes; each button copying
// its own row's identifier and then saying so in a plain message box; a clipboard
// that fails; the link opening its page on the press of the button.
#include <QtTest>

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "platform/Clipboard.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/WebLabel.h"
#include "support/Harness.h"
#include "support/ModalWatch.h"
#include "support/TextFit.h"
#include "windows/Unit5.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a Qt resource path under ":/pictures/", so "support_wallet.svg" becomes
// ":/pictures/support_wallet.svg"; the reference pictures below are loaded from the same place the
// window is expected to take them from.
QString picturePath(const QString& name) { return u":/pictures/"_s + name; }

}  // namespace

// Each test function, and each data row of it, gets a new Harness from init and loses it in
// cleanup, so the clipboard and shell doubles and the error list it holds belong to one row only.
class SupportWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The message box after a copy is expected to carry this name as its caption, which is why
  // buttonCopiesItsRow compares against "Kvelora" and not against the window's title.
  void initTestCase() { QApplication::setApplicationName(u"Kvelora"_s); }
  // The harness is started before Form5 is shown, and the wait for exposure lets geometry() and
  // grab() in the tests see a laid-out window.
  void init() {
    harness_ = std::make_unique<Harness>();
    harness_->start();
    Form5->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
  }
  void cleanup() { harness_.reset(); }

  // The size is that of the client area, not the framed window, and the missing minimize button
  // fits the dialog window type.
  void window() {
    QCOMPARE(Form5->windowTitle(), u"Допомога проекту"_s);
    QCOMPARE(Form5->client()->size(), QSize(376, 314));
    QCOMPARE(Form5->windowType(), Qt::Dialog);
    QVERIFY(!(Form5->windowFlags() & Qt::WindowMinimizeButtonHint));
  }

  // Pictures carry a default QFont because their font is never compared; components() tells a
  // picture row from a text row only by the ".svg" ending of the text column.
  void components_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");  // a label's or button's text; a picture's file
    QTest::addColumn<QFont>("font");
    const QFont identifier = fonts::arial(9, true);
    const QFont caption = fonts::arial(8);
    const QString copy = u"Копіювати в буфер"_s;
    const QString wallet = u"support_wallet.svg"_s;
    QTest::newRow("Image1") << u"Image1"_s << QRect(8, 0, 57, 57) << u"support_service1.svg"_s << QFont();
    QTest::newRow("Image2") << u"Image2"_s << QRect(8, 64, 16, 16) << wallet << QFont();
    QTest::newRow("Label1") << u"Label1"_s << QRect(32, 64, 92, 15) << u"U100000000001"_s << identifier;
    QTest::newRow("Button1") << u"Button1"_s << QRect(136, 64, 113, 16) << copy << caption;
    QTest::newRow("Image3") << u"Image3"_s << QRect(8, 80, 16, 16) << wallet << QFont();
    QTest::newRow("Label2") << u"Label2"_s << QRect(32, 80, 92, 15) << u"R200000000002"_s << identifier;
    QTest::newRow("Button2") << u"Button2"_s << QRect(136, 80, 113, 16) << copy << caption;
    QTest::newRow("Image4") << u"Image4"_s << QRect(8, 96, 16, 16) << wallet << QFont();
    QTest::newRow("Label3") << u"Label3"_s << QRect(32, 96, 91, 15) << u"Z300000000003"_s << identifier;
    QTest::newRow("Button3") << u"Button3"_s << QRect(136, 96, 113, 16) << copy << caption;
    QTest::newRow("Image5") << u"Image5"_s << QRect(8, 112, 16, 16) << wallet << QFont();
    QTest::newRow("Label4") << u"Label4"_s << QRect(32, 112, 91, 15) << u"E400000000004"_s << identifier;
    QTest::newRow("Button4") << u"Button4"_s << QRect(136, 112, 113, 16) << copy << caption;
    QTest::newRow("Image6") << u"Image6"_s << QRect(0, 128, 193, 57) << u"support_service2.svg"_s << QFont();
    QTest::newRow("Image7") << u"Image7"_s << QRect(8, 192, 16, 18) << wallet << QFont();
    QTest::newRow("Label5") << u"Label5"_s << QRect(32, 194, 98, 15) << u"50000000000005"_s << identifier;
    QTest::newRow("Button5") << u"Button5"_s << QRect(136, 192, 113, 16) << copy << caption;
    QTest::newRow("Image8") << u"Image8"_s << QRect(0, 216, 193, 73) << u"support_piggybank.svg"_s << QFont();
    QTest::newRow("sWebLabel1") << u"sWebLabel1"_s << QRect(8, 296, 181, 14) << u"СМС Скарбничка проекту Kvelora"_s
                                << caption;
  }
  void components() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QFont, font);
    // Only direct children of the client are searched, so each geometry is in client coordinates
    // and a widget nested deeper would fail here.
    auto* widget = Form5->client()->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    // Buttons are handled first and return early; their text must fit the width less 8 pixels, so
    // a 113-pixel button leaves 105 pixels for the caption in Arial 8.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), text);
      QCOMPARE(button->font(), font);
      QVERIFY(QFontMetrics(font).horizontalAdvance(text) <= geometry.width() - 8);
      return;
    }
    // Whatever is not a button must be a QLabel, and textOverflow returns an empty string when the
    // label's text fits, otherwise a description used as the failure message.
    auto* label = qobject_cast<QLabel*>(widget);
    QVERIFY(label);
    if (!text.endsWith(u".svg"_s)) {
      QCOMPARE(label->text(), text);
      QCOMPARE(label->font(), font);
      const QString overflow = textOverflow(label);
      QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
      return;
    }
    // A picture: at its own size from the box's top-left corner, cut off at the
    // box's edges. Where the picture is opaque, the window shows exactly its pixels.
    const QImage own = QPixmap(picturePath(text)).toImage().convertToFormat(QImage::Format_ARGB32);
    // A null image means the resource could not be loaded, and the pixel comparison below would
    // then prove nothing.
    QVERIFY(!own.isNull());
    // Pixmap size equal to the picture's and no scaling mean a box larger than the picture leaves
    // a margin (Image1: 50x50 in 57x57), while a smaller one cuts it (Image6: 80 rows shown in
    // 57).
    QCOMPARE(label->pixmap().size(), own.size());
    QVERIFY(!label->hasScaledContents());
    // grab() renders the label at its own geometry, so shown has the box's size, not the
    // picture's.
    const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), geometry.size());
    int opaque = 0;
    // Only the overlap is compared: for Image6 that is min(80, 57) = 57 rows and min(185, 193) =
    // 185 columns; pixels that are not fully opaque blend with the background and are skipped.
    for (int y = 0; y < std::min(own.height(), shown.height()); ++y) {
      for (int x = 0; x < std::min(own.width(), shown.width()); ++x) {
        if (qAlpha(own.pixel(x, y)) != 255) continue;
        ++opaque;
        QVERIFY2(shown.pixel(x, y) == own.pixel(x, y), qPrintable(u"pixel %1,%2"_s.arg(x).arg(y)));
      }
    }
    // Requiring more than 20 opaque pixels stops a blank or nearly transparent picture from
    // passing with nothing compared.
    QVERIFY(opaque > 20);
  }

  // These are the pictures' own sizes, independent of the boxes the window places them in.
  void picturesHaveTheirDesignSizes_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("first payment service") << u"support_service1.svg"_s << QSize(50, 50);
    QTest::newRow("second payment service") << u"support_service2.svg"_s << QSize(185, 80);
    QTest::newRow("SMS piggy bank") << u"support_piggybank.svg"_s << QSize(153, 80);
    QTest::newRow("wallet") << u"support_wallet.svg"_s << QSize(16, 16);
  }
  void picturesHaveTheirDesignSizes() {
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QCOMPARE(QPixmap(picturePath(picture)).size(), size);
  }

  void identifiersHaveTheServicesForms_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("form");
    // Four identifiers are one letter and exactly twelve digits; the fifth is fourteen digits with
    // no letter.
    QTest::newRow("1") << u"Label1"_s << u"^U\\d{12}$"_s;
    QTest::newRow("2") << u"Label2"_s << u"^R\\d{12}$"_s;
    QTest::newRow("3") << u"Label3"_s << u"^Z\\d{12}$"_s;
    QTest::newRow("4") << u"Label4"_s << u"^E\\d{12}$"_s;
    QTest::newRow("5") << u"Label5"_s << u"^\\d{14}$"_s;
  }
  void identifiersHaveTheServicesForms() {
    QFETCH(QString, label);
    QFETCH(QString, form);
    // Unlike components(), this findChild searches Form5 recursively, so the label is found
    // wherever it sits.
    const QString text = Form5->findChild<QLabel*>(label)->text();
    QVERIFY2(QRegularExpression(form).match(text).hasMatch(), qPrintable(text));
  }

  void buttonCopiesItsRow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    // Each ButtonN is paired with LabelN of the same row, N running from 1 to 5.
    for (int row = 1; row <= 5; ++row) {
      QTest::newRow(qPrintable(u"Button%1"_s.arg(row))) << u"Button%1"_s.arg(row) << u"Label%1"_s.arg(row);
    }
  }
  void buttonCopiesItsRow() {
    QFETCH(QString, button);
    QFETCH(QString, label);
    // The label's current text is what counts, whatever it was built with.
    auto* identifier = Form5->findChild<QLabel*>(label);
    // Appending "7" makes the expected clipboard text differ from the built-in identifier, so a
    // handler copying a stored string instead of the label's current text fails.
    identifier->setText(identifier->text() + u"7"_s);
    ModalWatch watch;
    QTest::mouseClick(Form5->findChild<QPushButton*>(button), Qt::LeftButton);

    QCOMPARE(harness_->clipboard->texts, QStringList{identifier->text()});
    QCOMPARE(watch.seen.size(), 1);
    const SeenDialog& box = watch.seen.constFirst();
    QCOMPARE(box.caption, u"Kvelora"_s);  // the program's title, not the window's caption
    QCOMPARE(box.text, u"Збережено в буфер"_s);
    QCOMPARE(box.icon, int(QMessageBox::NoIcon));
    QCOMPARE(box.buttons, QStringList{u"OK"_s});
    // The box must be centred on the screen within one pixel on each axis: a centre at (961,540)
    // on a screen centred at (960,540) passes, (962,540) fails.
    const QPoint offCentre = box.frame.center() - box.screen.center();
    QVERIFY2(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
             qPrintable(u"%1,%2"_s.arg(offCentre.x()).arg(offCentre.y())));
    QVERIFY(harness_->errors.isEmpty());
  }

  void clipboardFailureStopsTheHandler() {
    // Seeding the double with "earlier" lets the later comparison show that a failing copy leaves
    // the previous contents untouched.
    harness_->clipboard->texts = QStringList{u"earlier"_s};
    harness_->clipboard->fail = true;
    ModalWatch watch;
    Form5->Button3->click();
    QCOMPARE(harness_->errors, QStringList{u"Cannot open clipboard."_s});
    QCOMPARE(harness_->clipboard->texts, QStringList{u"earlier"_s});
    // The wait gives a queued message box time to appear before asserting that none did.
    QTest::qWait(100);
    QVERIFY(watch.seen.isEmpty());  // "Збережено в буфер" is not shown
  }

  void noDesktopClipboardStopsTheHandler() {
    // The offscreen platform has no clipboard that other programs share: the real
    // clipboard finds it does not own one after setting the text, and refuses.
    QCOMPARE(QGuiApplication::platformName(), u"offscreen"_s);
    // The recording double is swapped for the real clipboard class in services(), so this row
    // exercises that class rather than a double.
    services().clipboard = std::make_shared<SystemClipboard>();
    ModalWatch watch;
    Form5->Button1->click();
    QCOMPARE(harness_->errors, QStringList{u"Cannot open clipboard."_s});
    QTest::qWait(100);
    QVERIFY(watch.seen.isEmpty());
  }

  void linkOpensOnThePress() {
    TsWebLabel* link = Form5->sWebLabel1;
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // A right-button press and release must open nothing; only the left button acts.
    QTest::mousePress(link, Qt::RightButton, {}, QPoint(20, 7));
    QTest::mouseRelease(link, Qt::RightButton, {}, QPoint(20, 7));
    QVERIFY(harness_->shell->opened.isEmpty());

    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(20, 7));
    // Checked between press and release, so the page is shown to open on the press itself.
    QCOMPARE(harness_->shell->opened, QList<QUrl>{QUrl(u"http://site.test/kvelora/sms/"_s)});
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(20, 7));
    QCOMPARE(harness_->shell->opened.size(), 1);  // the release opens nothing more
  }

  void linkFailureIsNotReported() {
    // With the shell failing, the attempt is still recorded as one opened URL, yet no error may
    // reach the harness.
    harness_->shell->fail = true;
    QTest::mousePress(Form5->sWebLabel1, Qt::LeftButton, {}, QPoint(20, 7));
    QCOMPARE(harness_->shell->opened.size(), 1);
    QTest::qWait(50);
    QVERIFY(harness_->errors.isEmpty());
  }

  void linkTakesItsColoursAndHoverFontFromTheSkin_data() {
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QFont>("font");
    QTest::newRow("normal") << false << fonts::arial(8);
    QTest::newRow("hovered") << true << fonts::msSansSerif8();
  }
  void linkTakesItsColoursAndHoverFontFromTheSkin() {
    QFETCH(bool, hovered);
    QFETCH(QFont, font);
    TsWebLabel* link = Form5->sWebLabel1;
    // A skin's palette: the link's two states in colours no default palette has.
    QPalette skin = link->palette();
    // Pure red and pure green at 250 are chosen so the colour search below cannot match text drawn
    // from an ordinary palette.
    skin.setColor(QPalette::Link, QColor(250, 0, 0));
    skin.setColor(QPalette::LinkVisited, QColor(0, 250, 0));
    link->setPalette(skin);
    // sendEvent delivers the enter event synchronously, so hovered() already reflects it on the
    // next line.
    if (hovered) {
      QEnterEvent enter(QPointF(20, 7), QPointF(20, 7), link->mapToGlobal(QPointF(20, 7)));
      QApplication::sendEvent(link, &enter);
    }
    QCOMPARE(link->hovered(), hovered);
    QCOMPARE(link->font(), font);
    // The hovered link is expected in the LinkVisited colour, the normal one in the Link colour.
    const QColor expected = hovered ? QColor(0, 250, 0) : QColor(250, 0, 0);
    const QImage shown = link->grab().toImage();
    // One pixel of the exact colour is enough; antialiased text edges will not all match it.
    bool found = false;
    for (int y = 0; y < shown.height() && !found; ++y) {
      for (int x = 0; x < shown.width() && !found; ++x) found = shown.pixelColor(x, y) == expected;
    }
    QVERIFY(found);
    // After Leave both rows must end unhovered and back in Arial 8, whatever state the row started
    // from.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QVERIFY(!link->hovered());
    QCOMPARE(link->font(), fonts::arial(8));
  }

 private:
  // Created in init and reset in cleanup; every test reaches the clipboard, shell and error
  // records through it.
  std::unique_ptr<Harness> harness_;
};

QTEST_MAIN(SupportWindowTest)
#include "test_support_window.moc"
