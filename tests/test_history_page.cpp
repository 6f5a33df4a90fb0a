// The "Історія" page on a real history file: a day's songs with their times, a
// search as one types, the previous day; a song copied and looked up on the web; the
// options kept in the history; export; clear after a question; what the history
// reports; and the page in the stations window, named and reachable from the keyboard.
#include <QtTest>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrlQuery>

#include "history/HistoryStore.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "support/Doubles.h"
#include "support/ModalWatch.h"
#include "support/TestFiles.h"
#include "windows/stations/HistoryPage.h"
#include "windows/stations/StationsWindow.h"

using history::HistoryStore;
using history::Song;

namespace {

// Joins the first three columns of each top-level item with '|' (time, station, title) so a whole
// list can be compared as one QStringList; child items are not read.
QStringList rows(const QTreeWidget* list) {
  QStringList lines;
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    lines.append(item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2));
  }
  return lines;
}

}  // namespace

// Each test gets a fresh history in the temporary folder with three songs, and a page over it;
// recording doubles replace the global shell and clipboard, so opening a link or copying is
// recorded rather than done.
class HistoryPageTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  // The page is built with a raw pointer to this store, so the store must outlive it; cleanup and
  // problemsOfTheFileAreShown reset the page before the store for that reason.
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<HistoryPage> page;
  std::shared_ptr<RecordingShell> shell;
  std::shared_ptr<RecordingClipboard> clipboard;
  // Set once when the test object is built, so init and every test compare against the same date.
  const QDate today = QDate::currentDate();

  // Starts a song at from, and ends it only when to is valid; an invalid QDateTime leaves the song
  // playing, and the list then shows it with a single time such as "09:08" instead of a range.
  void add(const QString& station, const QString& title, const QDateTime& from, const QDateTime& to) {
    Song song;
    song.station = station;
    song.locator = QStringLiteral("http://radio.example/");
    song.title = title;
    song.started = from;
    store->begin(song, false);
    if (to.isValid()) store->end(to);
  }
  // Shows the page and waits for its list to answer.
  void showPage() {
    // The spy is made before show() so that an answer arriving during show() is still counted.
    QSignalSpy answered(page.get(), &HistoryPage::shownChanged);
    page->show();
    QVERIFY(answered.wait());
  }
  // Same order as showPage: the spy exists before the action, because the action may make the page
  // answer at once.
  void waitForList(const std::function<void()>& action) {
    QSignalSpy answered(page.get(), &HistoryPage::shownChanged);
    action();
    QVERIFY(answered.wait());
  }

 private Q_SLOTS:
  // Seeds yesterday's finished song, today's finished song and today's still playing song, in that
  // order, after the doubles are installed and before the page is built.
  void init() {
    // removeRecursively deletes the folder itself, so mkpath recreates it at the same path for the
    // store.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    shell = std::make_shared<RecordingShell>();
    clipboard = std::make_shared<RecordingClipboard>();
    services().shell = shell;
    services().clipboard = clipboard;
    store = std::make_unique<HistoryStore>(dir.path() + QLatin1Char('/'));
    add(QStringLiteral("Джаз"), QStringLiteral("Вчорашня"), QDateTime(today.addDays(-1), QTime(22, 0)),
        QDateTime(today.addDays(-1), QTime(22, 4)));
    add(QStringLiteral("Хіт FM"), QStringLiteral("ХІТ СЕЗОНУ"), QDateTime(today, QTime(9, 5)),
        QDateTime(today, QTime(9, 8)));
    add(QStringLiteral("Джаз"), QStringLiteral("Нічний блюз"), QDateTime(today, QTime(9, 8)), QDateTime());  // playing
    page = std::make_unique<HistoryPage>(store.get(), nullptr);
    page->resize(460, 340);
  }
  // Page first, because it holds a pointer into the store; resetServices keeps one test's doubles
  // from reaching the next.
  void cleanup() {
    page.reset();
    store.reset();
    resetServices();
  }

  void daysAndSearch() {
    showPage();
    QCOMPARE(page->dayBox->date(), today);
    // Newest first: the playing 09:08 song comes before the one that ran 09:05–09:08.
    QCOMPARE(rows(page->songs),
             (QStringList{QStringLiteral("09:08|Джаз|Нічний блюз"), QStringLiteral("09:05–09:08|Хіт FM|ХІТ СЕЗОНУ")}));
    // "хіт" finds "ХІТ СЕЗОНУ" regardless of case; search rows carry the date in front because a
    // search is not bound to one day.
    waitForList([&] { page->searchBox->setText(QStringLiteral("хіт")); });  // asked after a pause in typing
    QCOMPARE(rows(page->songs), QStringList{today.toString(QStringLiteral("dd.MM.yyyy")) +
                                            QStringLiteral(" 09:05–09:08|Хіт FM|ХІТ СЕЗОНУ")});
    waitForList([&] { page->previousDay->click(); });  // a day chosen ends the search
    QVERIFY(page->searchBox->text().isEmpty());
    QCOMPARE(rows(page->songs), QStringList{QStringLiteral("22:00–22:04|Джаз|Вчорашня")});
    // Two days back holds no songs, so the list is empty and the message line explains why;
    // returning to today clears the message.
    waitForList([&] { page->previousDay->click(); });
    QVERIFY(rows(page->songs).isEmpty());
    QCOMPARE(page->message->text(), QStringLiteral("Цього дня пісень немає."));
    waitForList([&] { page->dayBox->setDate(today); });
    QVERIFY(page->message->text().isEmpty());
    // A song that starts while the page is shown appears on it.
    waitForList([&] { add(QStringLiteral("Джаз"), QStringLiteral("Нова"), QDateTime(today, QTime(9, 20)), {}); });
    // The page refreshes from the store's own news, since nothing on the page was touched, and the
    // newer song goes to the top.
    QCOMPARE(rows(page->songs).front(), QStringLiteral("09:20|Джаз|Нова"));
  }

  void songIsCopiedAndLookedUp() {
    showPage();
    page->songs->setFocus();
    // Row 1 is "ХІТ СЕЗОНУ" because the list is newest first; Ctrl+C on the list copies the title
    // alone, without time or station.
    page->songs->setCurrentItem(page->songs->topLevelItem(1));
    QTest::keyClick(page->songs, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->texts, QStringList{QStringLiteral("ХІТ СЕЗОНУ")});
    QStringList errors;  // a clipboard that refuses goes to the error box, as every copy does
    // The presenter is cleared again before the comparison, so a failing check cannot leave it
    // installed for later tests.
    errorbox::setPresenterForTesting([&](const QString& text) { errors.append(text); });
    clipboard->fail = true;
    page->copyButton->click();
    errorbox::setPresenterForTesting({});
    QCOMPARE(errors.size(), 1);
    page->findButton->click();
    QCOMPARE(shell->opened.size(), 1);
    // The title is read back from the q item fully decoded, so it must arrive whole and unchanged.
    QCOMPARE(QUrlQuery(shell->opened.front()).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
             QStringLiteral("ХІТ СЕЗОНУ"));
    // With no presenter installed, a shell that fails to open is reported on the page's message
    // line.
    shell->fail = true;
    page->findButton->click();
    QVERIFY(page->message->text().contains(QStringLiteral("браузер")));
  }

  // Each title holds characters that carry meaning in a query: '+', '&', '#', '=', '?' and '%'.
  void searchAddressKeepsTheTitleWhole_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("plus and ampersand") << QStringLiteral("AC/DC + Queen & Co");
    QTest::newRow("hash and equals") << QStringLiteral("#1 hit ?q=x");
    QTest::newRow("percent") << QStringLiteral("100% %41");
  }
  void searchAddressKeepsTheTitleWhole() {
    QFETCH(QString, title);
    const QUrl url = HistoryPage::searchUrl(title);
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("www.google.com"));
    // Going through the encoded bytes checks the address as it would travel, not only QUrl's own
    // view of it.
    const QUrl parsed = QUrl::fromEncoded(url.toEncoded());
    // As a web server reads the query: '+' is a space, so a '+' of the title must come encoded.
    QString value = QUrlQuery(parsed).queryItemValue(QStringLiteral("q"), QUrl::FullyEncoded);
    // Example: with "AC/DC + Queen & Co", a '+' left bare would decode here as a space and a bare
    // '&' would split off a second item, so equality shows both were percent-encoded.
    value.replace(QLatin1Char('+'), QLatin1Char(' '));
    QCOMPARE(QUrl::fromPercentEncoding(value.toUtf8()), title);
  }

  void optionsGoToTheHistory() {
    QSignalSpy read(store.get(), &HistoryStore::optionsChanged);
    // The store reads the file's options asynchronously; without this wait the boxes could still
    // hold their initial states.
    QVERIFY(read.wait());  // the file's options have arrived
    showPage();
    QVERIFY(page->recordBox->isChecked());
    QVERIFY(!page->notifyBox->isChecked());
    QCOMPARE(page->keepDaysBox->value(), 90);
    page->notifyBox->click();
    page->keepDaysBox->setValue(30);
    page->recordBox->click();
    // Each control writes through to the store at once: the record box gives the first field, the
    // notify box the second and the spin box the days.
    QCOMPARE(store->options(), (history::Options{false, true, 30}));
    store->setOptions(history::Options{true, false, 12});  // from elsewhere
    // No wait is needed here: options set on the store reach the boxes synchronously.
    QVERIFY(page->recordBox->isChecked());
    QVERIFY(!page->notifyBox->isChecked());
    QCOMPARE(page->keepDaysBox->value(), 12);
  }

  void daysTypedPruneOnlyWhenDone() {
    // A song ten days old, kept by 90 days and by 30, but it would be removed by 3.
    add(QStringLiteral("Джаз"), QStringLiteral("Десятиденна"), QDateTime::currentDateTime().addDays(-10),
        QDateTime::currentDateTime().addDays(-10).addSecs(200));
    QSignalSpy read(store.get(), &HistoryStore::optionsChanged);
    QVERIFY(read.wait());
    showPage();
    page->keepDaysBox->setFocus();
    page->keepDaysBox->selectAll();
    QTest::keyClicks(page->keepDaysBox, QStringLiteral("30"));  // passes "3" on the way
    // Typing "30" passes through "3"; keepDays still reads 90, so nothing is applied until typing
    // is done.
    QCOMPARE(store->options().keepDays, 90);
    QTest::keyClick(page->keepDaysBox, Qt::Key_Return);
    QCOMPARE(store->options().keepDays, 30);
    waitForList([&] { page->searchBox->setText(QStringLiteral("десятиденна")); });
    // The ten-day-old song is still found after Return, so the passing value 3 never pruned it.
    QCOMPARE(page->shown().size(), 1);
  }

  void exportSaysHowItWent() {
    showPage();
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QSignalSpy exported(store.get(), &HistoryStore::exported);
    page->exportTo(path);
    QVERIFY(exported.wait());
    // The count is 3, the whole history across both days, not only the two songs of the day shown.
    QVERIFY2(page->message->text().contains(QStringLiteral("Збережено пісень: 3")), qPrintable(page->message->text()));
    QVERIFY(fileBytes(path).startsWith("\xEF\xBB\xBF"));
  }

  void clearAsksFirst() {
    showPage();
    ModalWatch watch;
    waitForList([&] { page->clearButton->click(); });
    // One question is asked, with the clear button before cancel, and the list comes back empty
    // afterwards.
    QCOMPARE(watch.seen.size(), 1);
    QVERIFY(watch.seen.front().text.contains(QStringLiteral("Видалити всю історію")));
    QCOMPARE(watch.seen.front().buttons, (QStringList{QStringLiteral("Очистити"), QStringLiteral("Скасувати")}));
    QVERIFY(rows(page->songs).isEmpty());
  }

  void problemsOfTheFileAreShown() {
    page.reset();
    store.reset();
    // The store is closed first so the file can be replaced; 5000 'x' bytes are not a database the
    // store can open.
    putFile(dir.filePath(QStringLiteral("history.sqlite")), QByteArray(5000, 'x'));
    store = std::make_unique<HistoryStore>(dir.path() + QLatin1Char('/'));
    QSignalSpy told(store.get(), &HistoryStore::problem);
    QVERIFY(told.wait());
    // The page is built only after the store reported, so the text must reach a page that was not
    // yet listening.
    page = std::make_unique<HistoryPage>(store.get(), nullptr);  // opened after the history spoke
    QVERIFY(page->message->text().contains(QStringLiteral("відкладено")));
  }

  void pageInTheStationsWindow() {
    StationsWindow window(dir.path() + QLatin1Char('/'), services().makeStationSources);
    window.addHistoryPage(store.get());
    // A second call adds nothing: there are still four tabs, the history one at index 3.
    window.addHistoryPage(store.get());  // once only
    QCOMPARE(window.tabs->count(), 4);
    QCOMPARE(window.tabs->tabText(3), QStringLiteral("Історія"));
    QCOMPARE(window.tabs->widget(3), window.historyPage);
    HistoryPage* shown = window.historyPage;
    // Every control is reached with Tab and has a name a screen reader reads.
    const QList<QWidget*> controls{shown->searchBox,   shown->previousDay, shown->dayBox,     shown->nextDay,
                                   shown->songs,       shown->copyButton,  shown->findButton, shown->exportButton,
                                   shown->clearButton, shown->recordBox,   shown->notifyBox,  shown->keepDaysBox};
    for (QWidget* control : controls) {
      // The objectName is the failure message, naming the control that cannot be reached or has no
      // name.
      QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
      const auto* button = qobject_cast<QAbstractButton*>(control);
      QVERIFY2(!control->accessibleName().isEmpty() || (button && !button->text().isEmpty()),
               qPrintable(control->objectName()));
    }
  }
};

// QTEST_MAIN makes a full application object, which the widgets shown here need.
QTEST_MAIN(HistoryPageTest)
#include "test_history_page.moc"
