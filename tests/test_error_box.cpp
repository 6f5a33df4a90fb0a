// The error box: its text rule, and a failing handler that ends at its step while the
// program goes on; an error in start-up skips the rest of start-up.
#include <QtTest>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "support/Harness.h"
#include "windows/Unit1.h"

class ErrorBoxTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void fullStop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Unable to write to /x/settings.ini"
                            << "Unable to write to /x/settings.ini.";
    QTest::newRow("digit") << "OLE error 80004005"
                           << "OLE error 80004005.";
    QTest::newRow("cyrillic") << "Помилка"
                              << "Помилка.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation, below the stop") << "Stop!"
                                                 << "Stop!";
    QTest::newRow("hyphen, below the stop") << "a -"
                                            << "a -";
    QTest::newRow("slash, above the stop") << "a/"
                                           << "a/.";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStop() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(errorbox::messageFor(text), shown);
  }

  // The real box: caption of the application, stop icon, one OK button.
  void realBoxLooksRight() {
    QApplication::setApplicationName(QStringLiteral("Kvelora"));
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
          caption = box->windowTitle();
          text = box->text();
          icon = box->icon();
          buttons = int(box->buttons().size());
          box->accept();
        }
      }
    });
    runHandler([] { throw KveloraError(QStringLiteral("Cannot open clipboard")); });
    QCOMPARE(caption, QStringLiteral("Kvelora"));
    QCOMPARE(text, QStringLiteral("Cannot open clipboard."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
  }

  void failingHandlerEndsAtItsStep() {
    Harness harness;
    harness.start();
    harness.player()->failing.insert(QStringLiteral("stop"));
    harness.player()->url = QStringLiteral("http://a.example/1");
    Form1->sBitBtn4->click();  // stop fails: URL must stay
    QCOMPARE(harness.errors, QStringList{QStringLiteral("The player refused stop.")});
    QCOMPARE(harness.player()->URL(), QStringLiteral("http://a.example/1"));
    // The program carries on with the next event.
    harness.player()->failing.clear();
    Form1->sBitBtn3->click();
    QCOMPARE(harness.player()->calls.last(), QStringLiteral("play"));
  }

  void startUpErrorSkipsTheRest() {
    Harness harness;
    // The advert navigation is the first step; when it fails nothing else is applied.
    services().makeBrowser = [](QWidget* parent) -> WebBrowser* {
      auto* browser = new RecordingBrowser(parent);
      browser->failNext = true;
      return browser;
    };
    harness.start();
    QCOMPARE(harness.errors.size(), 1);
    QVERIFY(harness.errors.first().startsWith(QStringLiteral("The browser refused")));
    QCOMPARE(harness.player()->urlWrites(), 0);
    QCOMPARE(Form1->sSkinManager1->SkinName(), skins::nameOf(skins::kDefault));
    QCOMPARE(Form1->SnapBuffer, 0);
  }
};

QTEST_MAIN(ErrorBoxTest)
#include "test_error_box.moc"
