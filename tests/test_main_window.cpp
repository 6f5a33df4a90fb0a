// The main window as built: every component's place, kind and text; the focus
// order; the menu; the show/hide list button; the window set.
#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "player/MediaPlayer.h"
#include "support/Harness.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/stations/StationsWindow.h"

class MainWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each test gets a new harness that is already started. The player's call log is cleared, so
  // tests that expect no calls see only the calls made by their own actions.
  void init() {
    harness = std::make_unique<Harness>();
    harness->start();
    harness->player()->calls.clear();  // the start-up channel write
  }
  // Dropping the harness after each test lets the next init build a new one.
  void cleanup() { harness.reset(); }

  // Each row is tagged with the object name and gives the widget's parent's object name, its exact
  // class name, its geometry inside the parent, its caption or title, and its tooltip.
  void components_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");  // caption or title
    QTest::addColumn<QString>("tooltip");
    const QString box = QStringLiteral("TsGroupBox"), button = QStringLiteral("TsBitBtn"),
                  picture = QStringLiteral("TImage"), label = QStringLiteral("QLabel");
    // The text and the tooltip default to empty. An empty tooltip is still compared, so it asserts
    // that the widget has no tooltip.
    auto row = [](const char* name, const QString& parent, const QString& kind, QRect geometry,
                  const QString& text = {}, const QString& tooltip = {}) {
      QTest::newRow(name) << QString::fromLatin1(name) << parent << kind << geometry << text << tooltip;
    };
    row("sGroupBox2", QStringLiteral("client"), box, {8, 0, 305, 302});
    row("sGroupBox3", QStringLiteral("client"), box, {8, 304, 305, 65});
    row("sGroupBox4", QStringLiteral("client"), box, {328, 0, 185, 369}, QStringLiteral("Меню"));
    // GroupBox1 sits over the bottom of the menu box. Its browser is placed at -12,-17 and is
    // larger than the box, so the box crops the browser's edges.
    row("GroupBox1", QStringLiteral("client"), QStringLiteral("QGroupBox"), {340, 280, 160, 80});
    row("WMP", QStringLiteral("sGroupBox2"), QStringLiteral("RecordingPlayer"), {6, 16, 292, 265});
    row("sGroupBox1", QStringLiteral("sGroupBox2"), box, {2, 274, 301, 25});
    row("sLabel4", QStringLiteral("sGroupBox1"), QStringLiteral("TickerLabel"), {16, 10, 3, 13});
    row("sBitBtn1", QStringLiteral("sGroupBox3"), button, {8, 17, 20, 20}, {},
        QStringLiteral("Відео на весь екран. Для виходу з повноекранного режиму - Esc"));
    row("sBitBtn2", QStringLiteral("sGroupBox3"), button, {32, 17, 20, 20}, {}, QStringLiteral("Пауза"));
    row("sBitBtn3", QStringLiteral("sGroupBox3"), button, {56, 17, 20, 20}, {}, QStringLiteral("Грати"));
    row("sBitBtn4", QStringLiteral("sGroupBox3"), button, {80, 17, 20, 20}, {}, QStringLiteral("Стоп"));
    row("Image32", QStringLiteral("sGroupBox3"), picture, {108, 17, 20, 20}, {}, QStringLiteral("Звук ввікн./вимкн."));
    // Image34 takes the same place as Image32: the two are the mute and unmute pictures, and only
    // one shows at a time.
    row("Image34", QStringLiteral("sGroupBox3"), picture, {108, 17, 20, 20});
    row("sLabel1", QStringLiteral("sGroupBox3"), label, {136, 15, 44, 13}, QStringLiteral("Гучність:"));
    row("sLabel2", QStringLiteral("sGroupBox3"), label, {184, 15, 12, 13}, QStringLiteral("50"));
    row("sTrackBar1", QStringLiteral("sGroupBox3"), QStringLiteral("QSlider"), {8, 44, 121, 14}, {},
        QStringLiteral("Регулювання звуку"));
    // Label1 is a picture class carrying a caption, and that caption must fit in 95 pixels.
    row("Label1", QStringLiteral("sGroupBox3"), picture, {200, 48, 95, 13}, QStringLiteral("Допомога проекту"));
    row("sBitBtn8", QStringLiteral("sGroupBox3"), button, {249, 16, 25, 25}, {},
        QStringLiteral("Приховати/Показати список"));
    row("sBitBtn7", QStringLiteral("sGroupBox3"), button, {273, 16, 25, 25}, {}, QStringLiteral("Налаштування"));
    row("sLabel8", QStringLiteral("sGroupBox4"), label, {8, 16, 55, 13}, QStringLiteral("Онлайн ТБ"));
    row("sComboBox3", QStringLiteral("sGroupBox4"), QStringLiteral("QComboBox"), {8, 32, 169, 21});
    row("sLabel7", QStringLiteral("sGroupBox4"), label, {8, 56, 68, 13}, QStringLiteral("Онлайн Радіо"));
    row("sComboBox2", QStringLiteral("sGroupBox4"), QStringLiteral("QComboBox"), {8, 72, 169, 21});
    row("sLabel3", QStringLiteral("sGroupBox4"), label, {8, 96, 60, 13}, QStringLiteral("Веб камери"));
    row("sComboBox1", QStringLiteral("sGroupBox4"), QStringLiteral("QComboBox"), {8, 112, 169, 21});
    row("sButton1", QStringLiteral("sGroupBox4"), QStringLiteral("QPushButton"), {8, 136, 169, 25},
        QStringLiteral("Елітні телеканали"));
    row("WebBrowser1", QStringLiteral("GroupBox1"), QStringLiteral("RecordingBrowser"), {-12, -17, 584, 450});
  }
  void components() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);
    // findChild searches all descendants of Form1, so nested widgets are found by name alone.
    auto* widget = Form1->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // The exact class name is compared, so a subclass of the expected kind fails.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->geometry(), geometry);
    // Every caption fits its box at the design size.
    if (!text.isEmpty() && (kind == QStringLiteral("QLabel") || kind == QStringLiteral("TImage"))) {
      QVERIFY2(widget->sizeHint().width() <= geometry.width(), qPrintable(QString::number(widget->sizeHint().width())));
    }
    // Group boxes are compared even when the row's text is empty, so untitled boxes must have an
    // empty title.
    if (auto* groupBox = qobject_cast<QGroupBox*>(widget)) QCOMPARE(groupBox->title(), text);
    if (auto* labelWidget = qobject_cast<QLabel*>(widget); labelWidget && !text.isEmpty()) {
      QCOMPARE(labelWidget->text(), text);
    }
    if (auto* buttonWidget = qobject_cast<QPushButton*>(widget); buttonWidget && !text.isEmpty()) {
      QCOMPARE(buttonWidget->text(), text);
    }
    QCOMPARE(widget->toolTip(), tooltip);
  }

  void startState() {
    QCOMPARE(Form1->windowTitle(), QStringLiteral(".:: Kvelora 1.3 ::."));
    QCOMPARE(Form1->client()->size(), QSize(519, 375));
    // The client area's background must be exactly 218,218,218.
    QCOMPARE(Form1->client()->palette().color(QPalette::Window), QColor(218, 218, 218));
    QCOMPARE(Form1->sTrackBar1->value(), 50);
    QCOMPARE(Form1->sTrackBar1->minimum(), 0);
    QCOMPARE(Form1->sTrackBar1->maximum(), 100);
    QVERIFY(!Form1->Image32->isHidden());
    QVERIFY(Form1->Image34->isHidden());
    QVERIFY(Form1->sLabel4->text().isEmpty());
    QVERIFY(!Form1->sGroupBox1->isEnabled());
    QCOMPARE(Form1->sBitBtn8->Tag, 0);
    // All three channel lists start with nothing selected and drop down 16 items.
    for (QComboBox* list : {Form1->sComboBox3, Form1->sComboBox2, Form1->sComboBox1}) {
      QCOMPARE(list->currentIndex(), -1);
      QCOMPARE(list->maxVisibleItems(), 16);
    }
    // The browser takes no focus, so it stays out of the tab order checked below.
    QCOMPARE(Form1->WebBrowser1->focusPolicy(), Qt::NoFocus);
    // The status strip lies above the video it overlaps.
    const QObjectList& siblings = Form1->sGroupBox2->children();
    // Qt draws later siblings above earlier ones, so a higher index in children() means the strip
    // is drawn on top of the video.
    QVERIFY(siblings.indexOf(Form1->sGroupBox1) > siblings.indexOf(Form1->WMP));
  }

  // For each listed widget, the test follows the focus chain and skips widgets with NoFocus. The
  // next focusable widget must be the next one in the list, which gives 13 checks for the 14
  // widgets.
  void focusOrder() {
    const QList<QWidget*> expected = {Form1->sTrackBar1, Form1->sBitBtn1,   Form1->sBitBtn2, Form1->sBitBtn3,
                                      Form1->sBitBtn4,   Form1->sBitBtn7,   Form1->sBitBtn8, Form1->sComboBox2,
                                      Form1->sComboBox3, Form1->sComboBox1, Form1->sButton1, Form1->Image32,
                                      Form1->Image34,    Form1->Label1};
    for (qsizetype i = 1; i < expected.size(); ++i) {
      QWidget* next = expected[i - 1]->nextInFocusChain();
      while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
      QCOMPARE(next->objectName(), expected[i]->objectName());
    }
  }

  // The mute picture and the project-support link act on Space and Enter, as a
  // click does; the other pictures take no focus.
  void pictureControlsActOnKeys_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("mute, Space") << "Image32" << int(Qt::Key_Space);
    QTest::newRow("mute, Enter") << "Image32" << int(Qt::Key_Return);
    QTest::newRow("link, Space") << "Label1" << int(Qt::Key_Space);
    QTest::newRow("link, keypad Enter") << "Label1" << int(Qt::Key_Enter);
  }
  void pictureControlsActOnKeys() {
    QFETCH(QString, control);
    QFETCH(int, key);
    auto* picture = Form1->findChild<TImage*>(control);
    QVERIFY(picture);
    // TabFocus means the picture can be reached with Tab but not with a click, which the next test
    // relies on.
    QCOMPARE(picture->focusPolicy(), Qt::TabFocus);
    picture->setFocus();
    QTest::keyClick(picture, Qt::Key(key));
    // The key on the mute picture mutes the player with volume=0, swaps in Image34, and moves the
    // focus to it.
    if (control == QLatin1String("Image32")) {
      QCOMPARE(Form1->focusWidget(), Form1->Image34);  // the next Space unmutes
      QVERIFY(Form1->Image34->isVisibleTo(Form1));
      QVERIFY(!Form1->Image32->isVisibleTo(Form1));
      QVERIFY(harness->player()->calls.contains(QStringLiteral("volume=0")));
    } else {
      // The key on the support link opens Form5, the support window.
      QVERIFY(Form5->isVisible());
    }
    // Every other picture, including Image34's neighbours such as the cropped images, must take no
    // focus.
    for (const TImage* other : Form1->findChildren<TImage*>()) {
      if (other != Form1->Image32 && other != Form1->Image34 && other != Form1->Label1)
        QCOMPARE(other->focusPolicy(), Qt::NoFocus);
    }
  }

  // A mouse click mutes and unmutes without taking the focus, so the picture is drawn
  // without a ring; after Tab brings the focus there, it shows and follows the toggle.
  void muteFocusComesFromTheKeyboardOnly() {
    // The window must be active before focus changes and keyboard events count.
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->sButton1->setFocus();
    // This is the unmuted picture drawn without focus, kept as the reference for "no ring".
    const QImage plain = Form1->Image32->grab().toImage();
    QTest::mouseClick(Form1->Image32, Qt::LeftButton);
    QVERIFY(Form1->Image34->isVisibleTo(Form1));
    QCOMPARE(Form1->focusWidget(), Form1->sButton1);
    QTest::mouseClick(Form1->Image34, Qt::LeftButton);
    QVERIFY(Form1->Image32->isVisibleTo(Form1));
    QCOMPARE(Form1->focusWidget(), Form1->sButton1);
    QCOMPARE(Form1->Image32->grab().toImage(), plain);
    Form1->Image32->setFocus(Qt::OtherFocusReason);  // given by the program, not reached by the keyboard
    // Focus given by the program draws no ring: the ring shows only for focus reached by the
    // keyboard.
    QCOMPARE(Form1->Image32->grab().toImage(), plain);
    Form1->sButton1->setFocus();

    // In the focus order, sButton1 is followed by Image32, so one Tab lands there.
    QTest::keyClick(Form1->sButton1, Qt::Key_Tab);
    QCOMPARE(Form1->focusWidget(), Form1->Image32);
    QVERIFY(Form1->Image32->grab().toImage() != plain);  // the ring shows
    QTest::mouseClick(Form1->Image32, Qt::LeftButton);
    QCOMPARE(Form1->focusWidget(), Form1->Image34);  // a keyboard user keeps the place
  }

  // Rows are tagged with the items' object names and listed in menu order. N6 is the separator, so
  // its caption is empty and it has no picture.
  void menu_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("N1") << "Сайт програми" << true << QKeySequence();
    QTest::newRow("N2") << "Відкрити URL" << true << QKeySequence(Qt::CTRL | Qt::Key_U);
    QTest::newRow("N7") << "Скін:" << true << QKeySequence();
    QTest::newRow("N5") << "Налаштування" << true << QKeySequence();
    QTest::newRow("N6") << "" << false << QKeySequence();
    QTest::newRow("N4") << "Про програму" << true << QKeySequence(Qt::Key_F1);
    QTest::newRow("N3") << "Вихід" << true << QKeySequence(Qt::ALT | Qt::Key_F4);
  }
  void menu() {
    QFETCH(QString, caption);
    QFETCH(bool, hasPicture);
    QFETCH(QKeySequence, shortcut);
    // The menu bar holds one entry, the N11 menu, and its items are the rows below.
    QCOMPARE(Form1->MainMenu1->actions().size(), 1);
    QCOMPARE(Form1->N11->title(), QStringLiteral("Меню"));
    const QList<QAction*> items = Form1->N11->actions();
    // A separator has no caption to search for, so N6's place is fixed at index 4. The other items
    // are found by caption, and the order array then checks that each item sits at its place in
    // the menu.
    const int index = QTest::currentDataTag() == QByteArray("N6") ? 4 : items.indexOf(findItem(items, caption));
    QVERIFY(index >= 0);
    const char* order[] = {"N1", "N2", "N7", "N5", "N6", "N4", "N3"};
    QCOMPARE(QByteArray(order[index]), QByteArray(QTest::currentDataTag()));
    QAction* item = items[index];
    // An item is a separator exactly when its row's caption is empty.
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    QCOMPARE(!item->icon().isNull(), hasPicture);
    QCOMPARE(item->shortcut(), shortcut);
  }

  void shortcuts() {
    // The window is shown and made active before each key, because F1 brings Form3 forward and
    // takes the activation.
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_F1);
    QVERIFY(Form3->isVisible());
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!Form1->isVisible());  // closed: the program ends from here
  }

  // The submenu lists the skins by caption, without the "(internal)" suffix that the settings file
  // uses.
  void skinSubmenu() {
    QStringList captions;
    for (QAction* item : Form1->N7->actions()) captions << item->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("Стандартний"), QStringLiteral("WLM"), QStringLiteral("Calcium"),
                                    QStringLiteral("Dark")}));
  }

  // It opens its own window and plays, opens or shows nothing else.
  void openUrlOpensTheStationsWindowOnly() {
    Form1->N2->trigger();
    QVERIFY(Form1->stationsWindow() && Form1->stationsWindow()->isVisible());
    // Since init cleared the player log, an empty log means the action made no player call.
    QVERIFY(harness->player()->calls.isEmpty());
    QVERIFY(harness->shell->opened.isEmpty());
    QVERIFY(harness->errors.isEmpty());
    QVERIFY(!Form2->isVisible() && !Form3->isVisible() && !Form4->isVisible() && !Form5->isVisible());
  }

  void siteOpensTheRootAndReportsNothing_data() {
    QTest::addColumn<bool>("opens");
    QTest::newRow("a browser opens it") << true;
    QTest::newRow("nothing can open it") << false;
  }
  // The site item opens the site root through the shell once. It reports nothing, whether or not
  // the shell manages to open it.
  void siteOpensTheRootAndReportsNothing() {
    QFETCH(bool, opens);
    harness->shell->fail = !opens;
    Form1->N1->trigger();
    QCOMPARE(harness->shell->opened, (QList<QUrl>{QUrl(QStringLiteral("http://site.test/"))}));
    QVERIFY(harness->errors.isEmpty());
    QVERIFY(harness->player()->calls.isEmpty());
  }

  void advertIsNavigatedOnceFirst() {
    // By the time start has returned, the browser has been sent to the advert page once and
    // nowhere else.
    QCOMPARE(harness->browser(1)->navigations, QStringList{QStringLiteral("http://site.test/kvelora/adv/")});
  }

  // Odd presses hide the list, setting Tag 1 and shrinking the client from 519 to 322 wide. Even
  // presses restore it. Four presses cover two full rounds, and the height and left edge never
  // move.
  void showHideListAlternates() {
    Form1->show();
    const int left = Form1->x();
    for (int press = 1; press <= 4; ++press) {
      Form1->sBitBtn8->click();
      const bool hidden = press % 2 == 1;
      QCOMPARE(Form1->sBitBtn8->Tag, hidden ? 1 : 0);
      QCOMPARE(Form1->client()->width(), hidden ? 322 : 519);
      QCOMPARE(Form1->client()->height(), 375);
      QCOMPARE(Form1->x(), left);
    }
    QVERIFY(harness->player()->calls.isEmpty());
  }

  // The opener is an action or widget name, and the form number is its index in the forms array
  // below.
  void windowsOpenOnceAndRaise_data() {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("form");
    QTest::newRow("N5 settings") << "N5" << 2;
    QTest::newRow("sBitBtn7 settings") << "sBitBtn7" << 2;
    QTest::newRow("N4 about") << "N4" << 3;
    QTest::newRow("N10 about") << "N10" << 3;
    QTest::newRow("Label1 support") << "Label1" << 5;
    QTest::newRow("sButton1 elite") << "sButton1" << 4;
  }
  void windowsOpenOnceAndRaise() {
    QFETCH(QString, opener);
    QFETCH(int, form);
    // Slot 0 is empty so that the index matches the number in FormN.
    Form* forms[] = {nullptr, Form1, Form2, Form3, Form4, Form5};
    // The count of top-level windows must be the same after two opens, so opening reuses the
    // window built at start.
    const int before = QApplication::topLevelWidgets().size();
    for (int time = 0; time < 2; ++time) {
      // Openers are looked up first as actions. Label1 is a picture, so its Click signal is
      // emitted directly; anything else is clicked as a push button.
      if (auto* action = Form1->findChild<QAction*>(opener); action) {
        action->trigger();
      } else if (opener == QStringLiteral("Label1")) {
        Q_EMIT Form1->Label1->Click();
      } else {
        Form1->findChild<QPushButton*>(opener)->click();
      }
      QVERIFY(forms[form]->isVisible());
      QVERIFY(!forms[form]->isModal());
    }
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
    // Closing hides it and keeps the object; showing again brings back the same one.
    Form* shown = forms[form];
    const QPoint place = shown->pos();
    // close() returning true means the window accepted the close.
    QVERIFY(shown->close());
    QVERIFY(!shown->isVisible());
    shown->Show();
    QCOMPARE(shown, forms[form]);
    QCOMPARE(shown->pos(), place);
  }

  // Each row gives the window's caption, client size and starting place, and whether it has a
  // minimise button; only the main window has one.
  void windowSet_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("Form1") << 1 << ".:: Kvelora 1.3 ::." << QSize(519, 375) << QPoint(408, 114) << true;
    QTest::newRow("Form2") << 2 << "Налаштування" << QSize(385, 432) << QPoint(821, 273) << false;
    QTest::newRow("Form3") << 3 << "Про програму..." << QSize(359, 337) << QPoint(807, 121) << false;
    QTest::newRow("Form4") << 4 << "Елітні телеканали" << QSize(465, 479) << QPoint(658, 107) << false;
    QTest::newRow("Form5") << 5 << "Допомога проекту" << QSize(376, 314) << QPoint(733, 123) << false;
  }
  void windowSet() {
    QFETCH(int, form);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QPoint, place);
    QFETCH(bool, minimise);
    Form* forms[] = {nullptr, Form1, Form2, Form3, Form4, Form5};
    Form* window = forms[form];
    // Right after start, every window in the set is still hidden.
    QVERIFY(!window->isVisible());
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->client()->size(), client);
    QCOMPARE(window->pos(), place);
    QCOMPARE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), minimise);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
  }

 private:
  // Returns the first item whose text equals the caption exactly, or nullptr when none does.
  // indexOf then gives -1, and the index check fails.
  static QAction* findItem(const QList<QAction*>& items, const QString& caption) {
    for (QAction* item : items) {
      if (item->text() == caption) return item;
    }
    return nullptr;
  }

  std::unique_ptr<Harness> harness;
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
