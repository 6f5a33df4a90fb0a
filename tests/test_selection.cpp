// Choosing rows in the main window's three channel lists, against a player that
// records its calls.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "catalogue/Catalogue.h"
#include "platform/Controls.h"
#include "platform/Cp1251.h"
#include "support/Harness.h"
#include "support/UserActions.h"
#include "windows/Unit1.h"

namespace {

// Maps a data-row name to its combo box; any name other than "tv" or "radio" gives the web camera
// box, so a mistyped name tests the wrong list instead of failing.
QComboBox* listNamed(const QString& name) {
  if (name == QLatin1String("tv")) return Form1->sComboBox3;
  if (name == QLatin1String("radio")) return Form1->sComboBox2;
  return Form1->sComboBox1;
}

// Uses the same names as listNamed to pick rows from the built-in catalogue, which keeps each box
// paired with its rows; unknown names fall to the cameras list.
const ChannelList& rowsNamed(const QString& name) {
  const Catalogue& c = builtInCatalogue();
  if (name == QLatin1String("tv")) return c.tv;
  if (name == QLatin1String("radio")) return c.radio;
  return c.cameras;
}

// "tv 8" -> the locator of TV row 8.
QString locatorOf(const QString& place) {
  // Splits on the one space: "radio 69" gives the list "radio" and index 69, looked up with at(),
  // so a row past the list's end is out of range.
  const QStringList parts = place.split(u' ');
  return rowsNamed(parts[0]).at(parts[1].toUInt()).target;
}

}  // namespace

class SelectionTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void choices_data() {
    QTest::addColumn<QStringList>("steps");      // "tv 8": choose TV row 8; "stop", "elite": press that button
    QTest::addColumn<QStringList>("calls");      // player calls; "tv 8" stands for "URL=" and its locator
    QTest::addColumn<QList<int>>("selections");  // TV, radio, web cameras afterwards
    // Row 0 sends no call yet still becomes the current index, as the selections 0, -1, -1 show;
    // the untouched lists keep -1.
    QTest::newRow("row 0 does nothing") << QStringList{QStringLiteral("tv 0")} << QStringList{}
                                        << QList<int>{0, -1, -1};
    QTest::newRow("row 0 of each list") << QStringList{QStringLiteral("tv 0"), QStringLiteral("radio 0"),
                                                       QStringLiteral("cameras 0")}
                                        << QStringList{} << QList<int>{0, 0, 0};
    QTest::newRow("first row") << QStringList{QStringLiteral("tv 1")} << QStringList{QStringLiteral("tv 1")}
                               << QList<int>{1, -1, -1};
    QTest::newRow("last rows") << QStringList{QStringLiteral("tv 27"), QStringLiteral("radio 69"),
                                              QStringLiteral("cameras 11")}
                               << QStringList{QStringLiteral("tv 27"), QStringLiteral("radio 69"),
                                              QStringLiteral("cameras 11")}
                               << QList<int>{27, 69, 11};
    QTest::newRow("replacement in one list")
        << QStringList{QStringLiteral("radio 5"), QStringLiteral("radio 6")}
        << QStringList{QStringLiteral("radio 5"), QStringLiteral("radio 6")} << QList<int>{-1, 6, -1};
    QTest::newRow("tv 8 then radio 2") << QStringList{QStringLiteral("tv 8"), QStringLiteral("radio 2")}
                                       << QStringList{QStringLiteral("tv 8"), QStringLiteral("radio 2")}
                                       << QList<int>{8, 2, -1};
    QTest::newRow("same row again restarts it")
        << QStringList{QStringLiteral("cameras 3"), QStringLiteral("cameras 3")}
        << QStringList{QStringLiteral("cameras 3"), QStringLiteral("cameras 3")} << QList<int>{-1, -1, 3};
    // Going back to row 0 sends no call, so the tv 3 request is the only one seen.
    QTest::newRow("row 0 keeps the stream") << QStringList{QStringLiteral("tv 3"), QStringLiteral("tv 0")}
                                            << QStringList{QStringLiteral("tv 3")} << QList<int>{0, -1, -1};
    QTest::newRow("rows sharing a stream")
        << QStringList{QStringLiteral("radio 40"), QStringLiteral("radio 53")}
        << QStringList{QStringLiteral("radio 40"), QStringLiteral("radio 53")} << QList<int>{-1, 53, -1};
    // After a stop, the next choice is preceded by a bare "URL=" call; that entry has no space, so
    // it is compared as it stands and not looked up.
    QTest::newRow("stop keeps the rows; a choice plays again")
        << QStringList{QStringLiteral("tv 8"), QStringLiteral("radio 2"), QStringLiteral("stop"),
                       QStringLiteral("tv 9")}
        << QStringList{QStringLiteral("tv 8"), QStringLiteral("radio 2"), QStringLiteral("stop"),
                       QStringLiteral("URL="), QStringLiteral("tv 9")}
        << QList<int>{9, 2, -1};
    // The elite button reaches the player as a "stop" call, and the camera row stays selected.
    QTest::newRow("elite button keeps the rows")
        << QStringList{QStringLiteral("cameras 7"), QStringLiteral("elite")}
        << QStringList{QStringLiteral("cameras 7"), QStringLiteral("stop")} << QList<int>{-1, -1, 7};
  }
  void choices() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, selections);
    // Each data row gets a fresh harness, so selections and player state from one row never carry
    // into the next.
    Harness harness;
    harness.start();
    RecordingPlayer* player = harness.player();
    // Drops whatever the start-up sent, leaving only the calls these steps cause.
    player->calls.clear();
    for (const QString& step : steps) {
      if (step == QLatin1String("stop"))
        Form1->sBitBtn4->click();
      else if (step == QLatin1String("elite"))
        Form1->sButton1->click();
      else
        chooseRow(listNamed(step.section(u' ', 0, 0)), step.section(u' ', 1).toInt());
    }
    QStringList expected;
    for (const QString& call : calls)
      expected.append(call.contains(u' ') ? QStringLiteral("URL=") + locatorOf(call) : call);
    QCOMPARE(player->calls, expected);
    // Selections are listed as TV, radio, cameras, which are sComboBox3, sComboBox2 and sComboBox1
    // in that order.
    QCOMPARE(Form1->sComboBox3->currentIndex(), selections[0]);
    QCOMPARE(Form1->sComboBox2->currentIndex(), selections[1]);
    QCOMPARE(Form1->sComboBox1->currentIndex(), selections[2]);
    QCOMPARE(harness.errors, QStringList{});
  }

  // The box shows the chosen row's label, and the other boxes keep theirs.
  void boxesShowTheirRows() {
    Harness harness;
    harness.start();
    chooseRow(Form1->sComboBox3, 8);
    chooseRow(Form1->sComboBox2, 2);
    QCOMPARE(Form1->sComboBox3->currentText(), QStringLiteral("8. 1+1"));
    QCOMPARE(Form1->sComboBox2->currentText(), QStringLiteral("2. Europa +"));
    // Row 0 shows empty text, and the player keeps the radio 2 locator because row 0 sends
    // nothing.
    chooseRow(Form1->sComboBox2, 0);
    QCOMPARE(Form1->sComboBox2->currentText(), QString());
    QCOMPARE(harness.player()->url, locatorOf(QStringLiteral("radio 2")));
  }

  // At start no row is selected, even while the remembered stream plays; with no
  // row selected a handler does nothing.
  void startsWithNoSelection() {
    Harness harness;
    // The settings file is written before start(), in cp1251 with CRLF line ends, so the start-up
    // reads a remembered tv 8 stream.
    QFile ini(harness.folder() + QStringLiteral("settings.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(cp1251::encode(QStringLiteral("[Інше]\r\nКанал при запуску:=") + locatorOf(QStringLiteral("tv 8")) +
                             QStringLiteral("\r\n")));
    ini.close();
    harness.start();
    for (QComboBox* list : {Form1->sComboBox3, Form1->sComboBox2, Form1->sComboBox1}) {
      // Even with that stream remembered, every box starts at -1 with no text.
      QCOMPARE(list->currentIndex(), -1);
      QCOMPARE(list->currentText(), QString());
    }
    RecordingPlayer* player = harness.player();
    player->calls.clear();
    // The change handlers are called directly while no row is selected, and they must send
    // nothing.
    Form1->sComboBox3Change();
    Form1->sComboBox2Change();
    Form1->sComboBox1Change();
    QCOMPARE(player->calls, QStringList{});
  }

  // A refused write goes to the error box; the list keeps the chosen row.
  void refusedWriteKeepsTheRow() {
    Harness harness;
    harness.start();
    // Every "URL" call now fails, which shows up as one entry in errors.
    harness.player()->failing.insert(QStringLiteral("URL"));
    chooseRow(Form1->sComboBox2, 12);
    QCOMPARE(harness.errors.size(), 1);
    // The failed write leaves row 12 chosen instead of reverting it.
    QCOMPARE(Form1->sComboBox2->currentIndex(), 12);
    // Once writes pass again, the next choice reaches the player normally.
    harness.player()->failing.clear();
    chooseRow(Form1->sComboBox2, 13);
    QCOMPARE(harness.player()->url, locatorOf(QStringLiteral("radio 13")));
  }

  void layout_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("captionGeometry");
    QTest::addColumn<QRect>("geometry");
    // Each caption sits 16 px above its box, and the three pairs step down by 40 px (captions at
    // 16, 56 and 96).
    QTest::newRow("tv") << "tv"
                        << "Онлайн ТБ" << QRect(8, 16, 55, 13) << QRect(8, 32, 169, 21);
    QTest::newRow("radio") << "radio"
                           << "Онлайн Радіо" << QRect(8, 56, 68, 13) << QRect(8, 72, 169, 21);
    QTest::newRow("cameras") << "cameras"
                             << "Веб камери" << QRect(8, 96, 60, 13) << QRect(8, 112, 169, 21);
  }
  // Rows in catalogue order, 13 pixels high, 16 at a time, under their captions.
  void layout() {
    QFETCH(QString, list);
    QFETCH(QString, caption);
    QFETCH(QRect, captionGeometry);
    QFETCH(QRect, geometry);
    Harness harness;
    harness.start();
    QComboBox* box = listNamed(list);
    QCOMPARE(box->geometry(), geometry);
    QCOMPARE(box->maxVisibleItems(), 16);
    const ChannelList& rows = rowsNamed(list);
    QCOMPARE(box->count(), int(rows.size()));
    for (int i = 0; i < box->count(); ++i) {
      QCOMPARE(box->itemText(i), rows[std::size_t(i)].label);
      // Every item's size hint is 13 px high, read through the model's SizeHintRole.
      QCOMPARE(box->model()->index(i, 0).data(Qt::SizeHintRole).toSize().height(), 13);
    }
    QLabel* label = nullptr;
    // The caption is found by its text among the direct children of the box's parent; if several
    // match, the last one wins.
    for (QLabel* candidate : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (candidate->text() == caption) label = candidate;
    QVERIFY(label);
    QCOMPARE(label->geometry(), captionGeometry);
  }

  // Tab moves through the panel: radio, TV, web cameras, then the elite button.
  void focusOrder() {
    Harness harness;
    harness.start();
    QWidget* expected[] = {Form1->sComboBox2, Form1->sComboBox3, Form1->sComboBox1, Form1->sButton1};
    // From each widget the chain is walked past anything without TabFocus, so only the next tab
    // stop has to be the expected widget.
    for (std::size_t i = 1; i < std::size(expected); ++i) {
      QWidget* next = expected[i - 1]->nextInFocusChain();
      while (next != expected[i] && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
      QCOMPARE(next, expected[i]);
    }
  }
};

QTEST_MAIN(SelectionTest)
#include "test_selection.moc"
