// "Записати" and the "Записи" page as the user meets them: the checkable item at the
// end of the main menu and of the tray menu, behind a separator, with Ctrl+R; a
// message when nothing recordable plays; the page in the stations window listing the
// recordings newest first, playing one, opening the folder and moving one to the
// trash; and the folder choice kept in a file of its own, hostile contents ignored.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/RecordingWiring.h"
#include "platform/Services.h"
#include "recording/RecordingsFolder.h"
#include "support/Harness.h"
#include "support/ModalWatch.h"
#include "support/TestFiles.h"
#include "windows/Unit1.h"
#include "windows/stations/RecordingsPage.h"
#include "windows/stations/StationsWindow.h"

using recording::RecordingsFolder;

class RecordingsPageTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Harness> harness;
  std::unique_ptr<RecordingWiring> wiring;
  QTemporaryDir recordings;
  QTemporaryDir home;

 private Q_SLOTS:
  void init() {
    qputenv("XDG_DATA_HOME", home.path().toUtf8());  // the trash goes here
    harness = std::make_unique<Harness>();
    harness->start();
    services().dataFolder = harness->folder();
    putFile(harness->folder() + RecordingsFolder::kChoiceFile, recordings.path().toUtf8() + "\n");
    // A file the last run left being written: the start gives it its name.
    putFile(QDir(recordings.path()).filePath(QStringLiteral("Р - Перервана.mp3.part")), "cut short");
    setAge(QDir(recordings.path()).filePath(QStringLiteral("Р - Перервана.mp3.part")), 1);
    wiring = std::make_unique<RecordingWiring>();
  }
  void cleanup() {
    wiring.reset();
    harness.reset();
    for (const QString& name : QDir(recordings.path()).entryList(QDir::Files)) QFile::remove(recordings.filePath(name));
  }

  static void setAge(const QString& path, int days) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
  }

  void menusEndWithRecord() {
    QAction* record = wiring->recordAction();
    QCOMPARE(record->text(), QStringLiteral("Записати"));
    QVERIFY(record->isCheckable());
    QCOMPARE(record->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    for (QMenu* menu : {Form1->N11, Form1->trayp}) {
      const QList<QAction*> actions = menu->actions();
      QVERIFY(actions.size() >= 3);
      QCOMPARE(actions.last(), record);
      QVERIFY(actions[actions.size() - 2]->isSeparator());
    }
    // The items that were there keep their places.
    QCOMPARE(Form1->N11->actions().indexOf(Form1->N3), Form1->N11->actions().size() - 3);
    QCOMPARE(Form1->trayp->actions().indexOf(Form1->N8), Form1->trayp->actions().size() - 3);
  }

  // Nothing plays through the stream reader (the player double has none): "Записати"
  // says what can be recorded and stays unchecked.
  void nothingToRecordSaysSo() {
    ModalWatch watch;
    wiring->recordAction()->trigger();
    QTRY_COMPARE(watch.seen.size(), 1);
    QVERIFY2(watch.seen[0].text.startsWith(QStringLiteral("Записати можна радіостанцію")),
             qPrintable(watch.seen[0].text));
    QVERIFY(!wiring->recordAction()->isChecked());
  }

  void pageListsPlaysAndTrashes() {
    const QDir dir(recordings.path());
    QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("Р - Перервана (обірвано).mp3"))));
    putFile(dir.filePath(QStringLiteral("Р - Стара.mp3")), "old");
    setAge(dir.filePath(QStringLiteral("Р - Стара.mp3")), 2);
    putFile(dir.filePath(QStringLiteral("Р - Нова.ogg")), "new");
    putFile(dir.filePath(QStringLiteral("Р - Пише.mp3.part")), "being written");
    putFile(dir.filePath(QStringLiteral("нотатки.txt")), "not a recording");

    Form1->N2->trigger();
    StationsWindow* window = Form1->stationsWindow();
    QCOMPARE(window->tabs->tabText(3), QStringLiteral("Записи"));
    auto* page = qobject_cast<RecordingsPage*>(window->tabs->widget(3));
    QVERIFY(page);
    QSignalSpy listed(page, &RecordingsPage::listed);
    window->tabs->setCurrentIndex(3);
    QTRY_VERIFY(listed.size() >= 1);
    QStringList shown;
    for (int row = 0; row < page->list->count(); ++row) shown.append(page->list->item(row)->text());
    QCOMPARE(shown, (QStringList{QStringLiteral("Р - Нова.ogg"), QStringLiteral("Р - Перервана (обірвано).mp3"),
                                 QStringLiteral("Р - Стара.mp3")}));
    QCOMPARE(page->list->accessibleName(), QStringLiteral("Записи"));
    QCOMPARE(page->status->text(), QStringLiteral("Запис не йде."));
    QVERIFY(page->folderLabel->text().contains(QDir::toNativeSeparators(recordings.path())));

    page->list->setCurrentRow(2);
    harness->player()->calls.clear();
    page->playButton->click();
    const QString locator = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Р - Стара.mp3"))).toString();
    QVERIFY2(harness->player()->calls.join(u'\n').contains(locator), qPrintable(harness->player()->calls.join(u'\n')));

    page->openButton->click();
    QTRY_VERIFY(!harness->shell->opened.isEmpty());
    QCOMPARE(harness->shell->opened.last(), QUrl::fromLocalFile(recordings.path()));

    listed.clear();
    page->list->setCurrentRow(0);
    page->trashButton->click();
    QTRY_VERIFY(listed.size() >= 1);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Р - Нова.ogg"))));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("Trash/files/Р - Нова.ogg"))));
    QCOMPARE(page->list->count(), 2);
    QCOMPARE(page->message->text(), QStringLiteral("«Р - Нова.ogg» переміщено в кошик."));
  }

  // The choice lives in its own file in the data folder, never in the settings files;
  // what that file holds is read with care.
  void folderChoice_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a folder") << QByteArray("/srv/music/radio\n") << true;
    QTest::newRow("nothing") << QByteArray() << false;
    QTest::newRow("relative") << QByteArray("music/radio") << false;
    QTest::newRow("control characters") << QByteArray("/srv/a\x01b") << false;
    QTest::newRow("two lines") << QByteArray("/srv/a\n/srv/b") << false;
    QTest::newRow("too long") << "/" + QByteArray(5000, 'a') << false;
  }
  void folderChoice() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, taken);
    QTemporaryDir data;
    const QString program = data.filePath(QStringLiteral("program/"));
    putFile(data.filePath(RecordingsFolder::kChoiceFile), stored);
    RecordingsFolder folder(data.path() + u'/', program);
    QCOMPARE(folder.defaultPath(), program + QStringLiteral("recordings"));
    QCOMPARE(folder.path(), taken ? QStringLiteral("/srv/music/radio") : folder.defaultPath());

    QVERIFY(folder.choose(QStringLiteral("/srv/інша/")));
    QCOMPARE(RecordingsFolder(data.path() + u'/', program).path(), QStringLiteral("/srv/інша"));
    QVERIFY(folder.choose(QString()));  // back to the default
    QCOMPARE(RecordingsFolder(data.path() + u'/', program).path(), folder.defaultPath());
    QCOMPARE(QDir(data.path()).entryList(QDir::Files), QStringList{RecordingsFolder::kChoiceFile});
  }
};

QTEST_MAIN(RecordingsPageTest)
#include "test_recordings_page.moc"
