// The settings window against the real main window (with recording doubles for
// the player and browser): what "Зберегти" applies, what "Відмінити" leaves, what
// sett2.ini holds, and when the marks are loaded.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>

#include "platform/Controls.h"
#include "platform/Cp1251.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "support/TestFiles.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"

namespace {

using Style = TForm1::FormStyle;

QByteArray marksFile(bool b1, bool b2, bool b3) {
  return cp1251::encode(
      QStringLiteral("[Відмітки]\r\nВ1=%1\r\nВ2=%2\r\nВ3=%3\r\n").arg(int(b1)).arg(int(b2)).arg(int(b3)));
}

}  // namespace

class SettingsWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void firstOpening() {
    Harness harness;
    harness.start();
    Form1->show();
    Form2->Show();
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->sPageControl1->currentWidget(), Form2->sTabSheet2);
    QCOMPARE(Form2->sPageControl1->tabText(0), QStringLiteral("Інтерфейс"));
    QCOMPARE(Form2->sPageControl1->tabText(1), QStringLiteral("Управління"));
    for (QCheckBox* box : {Form2->sCheckBox1, Form2->sCheckBox2, Form2->sCheckBox3}) QVERIFY(!box->isChecked());
    QCOMPARE(Form2->sComboBox1->currentIndex(), -1);
    QCOMPARE(Form2->sComboBox1->currentText(), QString());
    QCOMPARE(Form2->sComboBox1->count(), 5);
    QCOMPARE(Form2->sComboBox1->itemText(0), QString());
    QCOMPARE(Form2->sComboBox1->itemText(4), QStringLiteral("Dark"));
    QCOMPARE(Form2->sTrackBar1->minimum(), 130);
    QCOMPARE(Form2->sTrackBar1->maximum(), 255);
    QCOMPARE(Form2->sTrackBar1->value(), 130);
    QCOMPARE(Form2->sLabel1->text(), QString());
    QCOMPARE(Form1->AlphaBlendValue(), 255);
    // Top to bottom and in the Tab order: snapping, tray, stay on top.
    QVERIFY(Form2->sCheckBox3->y() < Form2->sCheckBox2->y() && Form2->sCheckBox2->y() < Form2->sCheckBox1->y());
    QCOMPARE(Form2->sCheckBox3->nextInFocusChain(), Form2->sCheckBox2);
    QCOMPARE(Form2->sCheckBox2->nextInFocusChain(), Form2->sCheckBox1);
    for (TsBitBtn* button : {Form2->sBitBtn1, Form2->sBitBtn2}) {
      QVERIFY(!button->isDefault() && !button->autoDefault());
      QCOMPARE(button->iconSize(), QSize(32, 32));
    }
    QVERIFY(!QFile::exists(harness.folder() + QStringLiteral("sett2.ini")));  // read, not written, by showing
  }

  void save_data() {
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("skin");  // the skin in force afterwards
    const QString before = QStringLiteral("Calcium (internal)");
    QTest::newRow("nothing, no row") << false << false << false << -1 << before;
    QTest::newRow("snap, blank row") << false << false << true << 0 << before;
    QTest::newRow("tray, Стандартний") << false << true << false << 1 << QStringLiteral("Стандартний (internal)");
    QTest::newRow("tray and snap, WLM") << false << true << true << 2 << QStringLiteral("WLM (internal)");
    QTest::newRow("on top, Calcium again") << true << false << false << 3 << before;
    QTest::newRow("on top and snap, Dark") << true << false << true << 4 << QStringLiteral("Dark (internal)");
    QTest::newRow("on top and tray, no row") << true << true << false << -1 << before;
    QTest::newRow("everything, Dark") << true << true << true << 4 << QStringLiteral("Dark (internal)");
  }
  void save() {
    QFETCH(bool, onTop);
    QFETCH(bool, tray);
    QFETCH(bool, snap);
    QFETCH(int, row);
    QFETCH(QString, skin);
    Harness harness;
    harness.start();
    Form1->show();
    Form1->sSkinManager1->setSkinName(QStringLiteral("Calcium (internal)"));
    QSignalSpy skinChanges(Form1->sSkinManager1, &TsSkinManager::skinChanged);
    const QPoint place = Form1->pos();
    Form2->Show();
    Form2->sCheckBox1->setChecked(onTop);
    Form2->sCheckBox2->setChecked(tray);
    Form2->sCheckBox3->setChecked(snap);
    Form2->sComboBox1->setCurrentIndex(row);
    Form2->sBitBtn1->click();

    QCOMPARE(Form1->formStyle(), onTop ? Style::fsStayOnTop : Style::fsNormal);
    QCOMPARE(bool(Form1->windowFlags() & Qt::WindowStaysOnTopHint), onTop);
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->pos(), place);
    QCOMPARE(Form1->CoolTrayIcon1->MinimizeToTray(), tray);
    QCOMPARE(Form1->sSkinManager1->SkinName(), skin);
    QCOMPARE(skinChanges.size(), row >= 1 ? 1 : 0);  // a row is applied even when already in force
    QCOMPARE(Form1->SnapBuffer, snap ? 100 : 0);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(fileBytes(harness.folder() + QStringLiteral("sett2.ini")), marksFile(onTop, tray, snap));
    QVERIFY(harness.errors.isEmpty());
  }

  void slider_data() {
    QTest::addColumn<int>("position");
    QTest::newRow("left end") << 130;
    QTest::newRow("middle") << 200;
    QTest::newRow("right end") << 255;
  }
  // The slider acts at once, and neither "Відмінити" nor the close undoes it.
  void slider() {
    QFETCH(int, position);
    Harness harness;
    harness.start();
    Form1->show();
    Form2->Show();
    Form2->sTrackBar1->setValue(position == 130 ? 131 : 130);  // a change is what moves it
    Form2->sTrackBar1->setValue(position);
    QCOMPARE(Form2->sLabel1->text(), QString::number(position));
    QCOMPARE(Form1->AlphaBlendValue(), position);
    Form2->sBitBtn2->click();
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form1->AlphaBlendValue(), position);
    QCOMPARE(Form1->formStyle(), Style::fsNormal);
    QCOMPARE(Form1->SnapBuffer, 0);
    QCOMPARE(Form1->sSkinManager1->SkinName(), skins::nameOf(skins::kDefault));
    Form2->Show();
    QCOMPARE(Form2->sTrackBar1->value(), position);  // kept between openings
  }

  // "Відмінити" and the title bar's close store the marks without applying them;
  // they show again at the next opening, in this run and the next.
  void marksStoredWithoutBeingApplied_data() {
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Відмінити") << false;
    QTest::newRow("title bar close") << true;
  }
  void marksStoredWithoutBeingApplied() {
    QFETCH(bool, titleBar);
    Harness harness;
    harness.start();
    Form1->show();
    Form2->Show();
    Form2->sCheckBox1->setChecked(true);
    Form2->sCheckBox3->setChecked(true);
    Form2->sComboBox1->setCurrentIndex(4);
    if (titleBar) {
      Form2->close();
    } else {
      Form2->sBitBtn2->click();
    }
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form1->formStyle(), Style::fsNormal);
    QVERIFY(!(Form1->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(Form1->SnapBuffer, 0);
    QCOMPARE(Form1->sSkinManager1->SkinName(), skins::nameOf(skins::kDefault));
    QCOMPARE(fileBytes(harness.folder() + QStringLiteral("sett2.ini")), marksFile(true, false, true));

    harness.stop();
    harness.start();                                // the next run, same folder
    QCOMPARE(Form1->formStyle(), Style::fsNormal);  // nothing applies the mark at start
    QVERIFY(!Form2->sCheckBox1->isChecked());       // not read at start
    Form2->Show();
    QVERIFY(Form2->sCheckBox1->isChecked());
    QVERIFY(!Form2->sCheckBox2->isChecked());
    QVERIFY(Form2->sCheckBox3->isChecked());
    QCOMPARE(Form1->formStyle(), Style::fsNormal);
  }

  // A second "Зберегти" with the style already in force leaves the window as it is.
  void secondSaveLeavesTheWindowUnchanged() {
    Harness harness;
    harness.start();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form2->Show();
    Form2->sCheckBox1->setChecked(true);
    Form2->sBitBtn1->click();
    QCOMPARE(Form1->formStyle(), Style::fsStayOnTop);
    QVERIFY(Form1->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(Form1->isVisible());
    QWindow* const recreated = Form1->windowHandle();
    QVERIFY(recreated->flags() & Qt::WindowStaysOnTopHint);
    const WId nativeAfterFirst = recreated->winId();
    const QPoint place = Form1->pos();

    QSignalSpy hides(recreated, &QWindow::visibleChanged);
    Form2->Show();
    QVERIFY(Form2->sCheckBox1->isChecked());  // loaded from sett2.ini
    Form2->sBitBtn1->click();
    QCOMPARE(Form1->windowHandle(), recreated);
    QCOMPARE(Form1->windowHandle()->winId(), nativeAfterFirst);
    QCOMPARE(hides.size(), 0);
    QCOMPARE(Form1->pos(), place);
    QVERIFY(Form1->isVisible());
  }

  // The style also changes while the main window is hidden in the tray, and stays hidden.
  void styleChangeWhileHidden() {
    Harness harness;
    harness.start();
    Form1->setAlphaBlendValue(180);
    Form1->setFormStyle(Style::fsStayOnTop);
    QVERIFY(!Form1->isVisible());
    Form1->show();
    QVERIFY(Form1->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(Form1->AlphaBlendValue(), 180);
    Form1->setFormStyle(Style::fsNormal);
    QVERIFY(Form1->isVisible());
    QVERIFY(!(Form1->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(Form1->AlphaBlendValue(), 180);
    QCOMPARE(Form1->windowHandle()->opacity(), 180 / 255.0);
  }

  // Opening the window while it is shown only raises it; a new showing reloads.
  void openingWhileShownDoesNotReload() {
    Harness harness;
    harness.start();
    Form1->show();
    putSettingsFile(harness.folder() + QStringLiteral("sett2.ini"),
                    QStringLiteral("[Відмітки]\r\nВ1=1\r\nВ2=1\r\nВ3=1\r\n"));
    Form1->N5Click();
    QVERIFY(Form2->sCheckBox2->isChecked());
    Form2->sCheckBox2->setChecked(false);
    putSettingsFile(harness.folder() + QStringLiteral("sett2.ini"),
                    QStringLiteral("[Відмітки]\r\nВ1=0\r\nВ2=1\r\nВ3=0\r\n"));
    Form1->N5Click();
    Form1->sBitBtn7Click();
    QVERIFY(Form2->sCheckBox1->isChecked());
    QVERIFY(!Form2->sCheckBox2->isChecked());
    QVERIFY(Form2->sCheckBox3->isChecked());
    Form2->hide();  // hidden without the close handler, so the file stays as it is
    Form1->N5Click();
    QVERIFY(!Form2->sCheckBox1->isChecked());
    QVERIFY(Form2->sCheckBox2->isChecked());
    QVERIFY(!Form2->sCheckBox3->isChecked());
  }

  // Each box defaults to its own state when sett2.ini lacks its key or cannot parse it.
  void marksDefaultToTheBoxes_data() {
    QTest::addColumn<QString>("file");      // empty: no file
    QTest::addColumn<bool>("ticked");       // all three boxes before the showing
    QTest::addColumn<QString>("expected");  // В1 В2 В3 after it, as "110"
    QTest::newRow("no file, unticked") << QString() << false << "000";
    QTest::newRow("no file, ticked") << QString() << true << "111";
    QTest::newRow("one key") << QStringLiteral("[Відмітки]\r\nВ2=0\r\n") << true << "101";
    QTest::newRow("words and hex") << QStringLiteral("[відмітки]\r\nв1=yes\r\nв2=0x1\r\nВ3=\r\n") << false << "010";
    QTest::newRow("latin B is another key") << QStringLiteral("[Відмітки]\r\nB1=1\r\n") << false << "000";
  }
  void marksDefaultToTheBoxes() {
    QFETCH(QString, file);
    QFETCH(bool, ticked);
    QFETCH(QString, expected);
    Harness harness;
    harness.start();
    if (!file.isEmpty()) putSettingsFile(harness.folder() + QStringLiteral("sett2.ini"), file);
    for (QCheckBox* box : {Form2->sCheckBox1, Form2->sCheckBox2, Form2->sCheckBox3}) box->setChecked(ticked);
    Form2->Show();
    const QString state = QString::number(Form2->sCheckBox1->isChecked()) +
                          QString::number(Form2->sCheckBox2->isChecked()) +
                          QString::number(Form2->sCheckBox3->isChecked());
    QCOMPARE(state, expected);
  }

  // When sett2.ini cannot be written the window stays open, and what "Зберегти"
  // applied stays applied.
  void refusedSaveKeepsTheWindowOpen() {
    Harness harness;
    harness.start();
    Form1->show();
    QVERIFY(QDir().mkpath(harness.folder() + QStringLiteral("sett2.ini")));
    Form2->Show();
    Form2->sCheckBox1->setChecked(true);
    Form2->sCheckBox3->setChecked(true);
    Form2->sBitBtn1->click();
    const QString message = QStringLiteral("Unable to write to ") + harness.folder() + QStringLiteral("sett2.ini.");
    QCOMPARE(harness.errors, QStringList{message});
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form1->formStyle(), Style::fsStayOnTop);
    QCOMPARE(Form1->SnapBuffer, 100);
    Form2->sBitBtn2->click();
    Form2->close();
    QCOMPARE(harness.errors, (QStringList{message, message, message}));
    QVERIFY(Form2->isVisible());
    harness.stop();  // the program still ends; the window goes with it
    QCOMPARE(harness.errors.size(), 3);
  }
};

QTEST_MAIN(SettingsWindowTest)
#include "test_settings_window.moc"
