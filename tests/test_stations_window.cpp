// The stations window as the main window's "Відкрити URL" opens it: one
// instance; an address played exactly as a channel row plays and kept as the
// start-up channel; refused addresses that play and store nothing; favourites
// added from any page, renamed, reordered, removed and played with Enter; and
// the directories, which are not touched before their page is opened.
#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>

#include "platform/Cp1251.h"
#include "support/DirectoryServer.h"
#include "support/Harness.h"
#include "support/StreamServer.h"
#include "support/TestFiles.h"
#include "windows/Unit1.h"
#include "windows/stations/AddressPage.h"
#include "windows/stations/CataloguePage.h"
#include "windows/stations/FavouritesPage.h"
#include "windows/stations/StationListModel.h"
#include "windows/stations/StationsWindow.h"

// Each test slot runs against a fresh harness and directory server made in init, so the player
// calls, the window and the stored files start empty in every case; the cache folder alone is
// shared by all of them.
class StationsWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Harness> harness;
  // The directory server stands in for both directories; its addresses reach the program only
  // through the environment variables init sets, so it must exist before the harness starts.
  std::unique_ptr<DirectoryServer> directory;
  // Made once for the whole run and named by XDG_CACHE_HOME, so cached catalogue results outlive a
  // harness; the offline case relies on that, and the TV failure case empties it first.
  QTemporaryDir cache;

  // Opens the window the way the main window does, by triggering Form1's N2 action, then returns
  // whatever window Form1 holds; a second call must give back the same object.
  StationsWindow* open() {
    Form1->N2->trigger();
    return Form1->stationsWindow();
  }

 private Q_SLOTS:
  // The environment is set before the harness is built so the program reads the test server's
  // addresses and the private cache at start; recorded player calls are cleared afterwards so
  // start-up activity does not count against the checks.
  void init() {
    directory = std::make_unique<DirectoryServer>();
    qputenv("KVELORA_RADIO_BROWSER", directory->base().toUtf8());
    qputenv("KVELORA_TV_PLAYLIST", directory->tvPlaylistUrl().toUtf8());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    harness = std::make_unique<Harness>();
    harness->start();
    harness->player()->calls.clear();
  }
  // The harness is dropped before the directory server it was pointed at.
  void cleanup() {
    harness.reset();
    directory.reset();
  }

  // Close hides the window rather than destroying it: the second open must return the same pointer
  // and show it again.
  void oneInstanceNotModal() {
    StationsWindow* window = open();
    QVERIFY(window && window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Відкрити URL"));
    window->Close();
    QCOMPARE(open(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(Form1->N2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
  }

  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages whatever control has the focus, a combo
  // box (which takes other keys as a search) included, and round from the last page.
  void ctrlTabTurnsPagesFromAnyControl() {
    StationsWindow* window = open();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTabWidget* tabs = window->tabs;
    tabs->setCurrentWidget(window->favouritesPage);
    QComboBox* combo = window->favouritesPage->titleEncoding;
    // The combo is enabled by hand so it can take the focus at all.
    combo->setEnabled(true);
    combo->setFocus();
    QVERIFY(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key_Tab, Qt::ControlModifier);
    // Worked: with favourites as page 1 of 3, Ctrl+Tab must land on (1 + 1) % 3 = 2; the modulo
    // also covers favourites being the last page.
    QCOMPARE(tabs->currentIndex(), (tabs->indexOf(window->favouritesPage) + 1) % tabs->count());
    // The reverse key goes to whatever holds the focus after the turn.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentWidget(), window->favouritesPage);
    tabs->setCurrentIndex(tabs->count() - 1);
    // Falls back to the window when nothing has the focus; from index count - 1, Ctrl+Tab must
    // wrap round to 0.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab,
                    Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
  }

  void addressPlaysAndBecomesTheStartUpChannel() {
    AddressPage* page = open()->addressPage;
    page->addressBox->setEditText(QStringLiteral(" radio.example:8000/live "));
    QTest::keyClick(page->addressBox->lineEdit(), Qt::Key_Return);
    // Exactly one call, in the same URL= form a channel row produces.
    QCOMPARE(harness->player()->calls, QStringList{QStringLiteral("URL=http://radio.example:8000/live")});
    QVERIFY(page->message->text().isEmpty());
    QCOMPARE(page->addressBox->itemText(0), QStringLiteral("http://radio.example:8000/live"));
    const QString folder = harness->folder();
    // Stopping the harness writes the settings, so the files are read only afterwards;
    // settings.ini is decoded from cp1251 before the Ukrainian key is looked for.
    harness->stop();
    QVERIFY(cp1251::decode(fileBytes(folder + QStringLiteral("settings.ini")))
                .contains(QStringLiteral("Канал при запуску:=http://radio.example:8000/live")));
    QVERIFY(fileBytes(folder + StationsWindow::kRecentFile).contains("http://radio.example:8000/live"));
  }

  // Each row is an input the page must refuse: whitespace only, a scheme other than a web one, a
  // BEL control character, and an address of 17 + 2100 = 2117 characters.
  void refusedAddressPlaysAndStoresNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("blank") << "   ";
    QTest::newRow("unsafe scheme") << "javascript:alert(1)";
    QTest::newRow("control character") << "http://a.example/\x07";
    QTest::newRow("too long") << QStringLiteral("http://a.example/") + QString(2100, u'x');
  }
  void refusedAddressPlaysAndStoresNothing() {
    QFETCH(QString, typed);
    AddressPage* page = open()->addressPage;
    page->addressBox->setEditText(typed);
    // Both play and favourite are pressed, so one row covers both paths: neither may call the
    // player, fill the history, add a favourite or create the recent file, yet a message must
    // appear.
    page->playButton->click();
    page->favouriteButton->click();
    QVERIFY(harness->player()->calls.isEmpty());
    QVERIFY(!page->message->text().isEmpty());
    QCOMPARE(page->addressBox->count(), 0);
    QVERIFY(open()->favouritesPage->favourites().list().isEmpty());
    QVERIFY(!QFile::exists(harness->folder() + StationsWindow::kRecentFile));
  }

  void favouritesFromTheAddressFieldAreEditedAndPlayed() {
    StationsWindow* window = open();
    // Three distinct addresses become three favourites in order; the extra press below repeats the
    // last address and must be turned away with a "вже є" message instead of a duplicate.
    for (const char* address : {"http://a.example/one", "http://a.example/two", "http://a.example/three"}) {
      window->addressPage->addressBox->setEditText(QLatin1String(address));
      window->addressPage->favouriteButton->click();
    }
    QVERIFY(window->addressPage->message->text().startsWith(QStringLiteral("Додано до обраного")));
    window->addressPage->favouriteButton->click();
    QVERIFY(window->addressPage->message->text().contains(QStringLiteral("вже є")));

    FavouritesPage* page = window->favouritesPage;
    window->tabs->setCurrentWidget(page);
    QCOMPARE(page->list->count(), 3);
    // Row 2 ("three") moves up to row 1 and is renamed; removing row 0 ("one") then leaves the
    // renamed entry first, so Enter must play three's address.
    page->list->setCurrentRow(2);
    page->upButton->click();
    QCOMPARE(page->list->currentRow(), 1);
    page->list->item(1)->setText(QStringLiteral("Третій"));  // as an edit in place ends
    page->list->setCurrentRow(0);
    page->removeButton->click();
    QCOMPARE(page->list->item(0)->text(), QStringLiteral("Третій"));
    QTest::keyClick(page->list, Qt::Key_Return);
    QCOMPARE(harness->player()->calls, QStringList{QStringLiteral("URL=http://a.example/three")});
    QVERIFY(harness->player()->calls.size() == 1 && harness->errors.isEmpty());

    // The favourites file is written as the list changes, without stopping the harness: the
    // renamed entry must come before two, and one must be gone.
    const QByteArray file = fileBytes(harness->folder() + StationsWindow::kFavouritesFile);
    QVERIFY(file.indexOf("Третій") < file.indexOf("a.example/two"));
    QVERIFY(!file.contains("a.example/one"));
  }

  void directoriesWaitForTheirPage() {
    StationsWindow* window = open();
    // Two typing pauses are waited out, longer than any delayed search, so a quiet server proves
    // nothing was fetched before the catalogue page was shown.
    QTest::qWait(CataloguePage::kTypingPauseMs * 2);
    QVERIFY(directory->requests().isEmpty());
    window->tabs->setCurrentWidget(window->cataloguePage);
    QTRY_VERIFY(!directory->requests().isEmpty());
  }

  // Typing asks once the typing pauses; a result plays with Enter, as a list row
  // plays, and the directory's click count is told.
  void radioSearchPlaysAndCounts() {
    StationsWindow* window = open();
    CataloguePage* page = window->cataloguePage;
    window->tabs->setCurrentWidget(page);
    // Showing the page loads a first set of results; requests are cleared after it so only the
    // typed search is counted.
    QTRY_VERIFY(page->model()->rowCount() > 0);
    directory->clearRequests();
    const QString wanted = QStringLiteral("Kiss");
    // Guards the test data: the server's radio names must hold the word searched for.
    QVERIFY(DirectoryServer::radioNames(true, false).join(u'|').contains(wanted));
    QTest::keyClicks(page->searchBox, wanted);
    // Four keystrokes must lead to a single request, because the search waits for the typing to
    // pause.
    QTRY_COMPARE(directory->requests().size(), 1);
    QTRY_VERIFY(page->model()->rowCount() == 1 && page->model()->station(0)->name.startsWith(wanted));
    QVERIFY(page->message->text().startsWith(QStringLiteral("Знайдено")));
    QTest::keyClick(page->searchBox, Qt::Key_Down);
    QTest::keyClick(page->results, Qt::Key_Return);
    QCOMPARE(harness->player()->calls, QStringList{QStringLiteral("URL=") + page->model()->station(0)->url});
    // The click report reaches the directory asynchronously, hence the retrying check; it carries
    // the played station's id.
    QTRY_COMPARE(directory->clicks(), QStringList{page->model()->station(0)->id});
    QTest::keyClick(page->results, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window->favouritesPage->favourites().list().size(), 1);

    // The favourite keeps the station's id, and its plays count too.
    const QString id = page->model()->station(0)->id;
    QCOMPARE(window->favouritesPage->favourites().list().first().stationId, id);
    window->tabs->setCurrentWidget(window->favouritesPage);
    window->favouritesPage->list->setCurrentRow(0);
    QTest::keyClick(window->favouritesPage->list, Qt::Key_Return);
    QCOMPARE(harness->player()->calls.size(), 2);
    // Playing the favourite reports a second click under the same id.
    QTRY_COMPARE(directory->clicks(), (QStringList{id, id}));
  }

  // An import says how many entries it added and how many it skipped, and why.
  void importSaysWhatItSkipped() {
    // The playlist holds five entries: three web addresses, a local path and an address about a
    // million characters long; the import is asynchronous and ends with importFinished.
    FavouritesPage* page = open()->favouritesPage;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.m3u"));
    putFile(path, "#EXTM3U\nhttp://a.example/1\nhttp://a.example/2\n/nowhere/a.mp3\nhttp://a.example/" +
                      QByteArray(1000000, 'x') + "\nhttp://a.example/3\n");
    QSignalSpy finished(page, &FavouritesPage::importFinished);
    page->importFrom(path);
    QVERIFY(finished.wait());
    // Worked: 3 added and 2 skipped, the local path as unreachable and the huge address as too
    // long.
    QCOMPARE(page->message->text(),
             QStringLiteral("Додано 3, пропущено 2: 1 — недоступна адреса, 1 — задовга адреса."));
    QCOMPARE(page->list->count(), 3);
    // The stored file stays under 1000 bytes, so the million-character line was never written.
    QVERIFY(fileBytes(harness->folder() + StationsWindow::kFavouritesFile).size() < 1000);

    // The same file again adds nothing: the three good entries now count as already in favourites,
    // making 5 skipped.
    page->importFrom(path);
    QVERIFY(finished.wait());
    QCOMPARE(page->message->text(), QStringLiteral("Додано 0, пропущено 5: 1 — недоступна адреса, 1 — задовга адреса, "
                                                   "3 — вже в обраному."));
    // A missing file still ends with importFinished, carrying a read error.
    page->importFrom(dir.filePath(QStringLiteral("nothing.m3u")));
    QVERIFY(finished.wait());
    QVERIFY(page->message->text().startsWith(QStringLiteral("Неможливо прочитати список")));
  }

  void tvIsFilteredByTheSearchBox() {
    StationsWindow* window = open();
    CataloguePage* page = window->cataloguePage;
    window->tabs->setCurrentWidget(page);
    // Choosing TV loads the whole TV playlist, so the row count must equal the server's list; the
    // page message is printed if it never does.
    page->tvChoice->setChecked(true);
    QTRY_VERIFY2(page->model()->rowCount() == int(DirectoryServer::tvNames().size()),
                 qPrintable(page->message->text()));
    const QString wanted = DirectoryServer::tvNames().last();
    page->searchBox->setText(wanted);
    Q_EMIT page->searchBox->returnPressed();
    QTRY_VERIFY(page->model()->rowCount() >= 1);
    QCOMPARE(page->model()->station(0)->name, wanted);
    // The all-countries choice is disabled while TV is chosen.
    QVERIFY(!page->allCountries->isEnabled());
  }

  // A TV list that could not be fetched is asked for again: when the page is next
  // shown, and after a pause while it stays shown. The list in hand shows meanwhile.
  void tvListComesAfterAFailure_data() {
    QTest::addColumn<bool>("showAgain");  // else the pause runs out
    QTest::newRow("page shown again") << true;
    QTest::newRow("after a pause") << false;
  }
  void tvListComesAfterAFailure() {
    QFETCH(bool, showAgain);
    // The cache is emptied so no earlier TV list can fill the model; the failure must leave zero
    // rows.
    QVERIFY(QDir(cache.path()).removeRecursively() && QDir().mkpath(cache.path()));  // no list kept from before
    directory->setFault(DirectoryServer::Fault::serverError);
    StationsWindow* window = open();
    CataloguePage* page = window->cataloguePage;
    // With a 60000 ms pause only showing the page again can bring the list within the retrying
    // check's wait; with 300 ms the pause alone must do it.
    page->setTvRetryPause(showAgain ? 60000 : 300);
    window->tabs->setCurrentWidget(page);
    page->tvChoice->setChecked(true);
    QTRY_VERIFY2(page->message->text().contains(QStringLiteral("500")), qPrintable(page->message->text()));
    QCOMPARE(page->model()->rowCount(), 0);
    directory->setFault(DirectoryServer::Fault::none);
    if (showAgain) {
      window->tabs->setCurrentWidget(window->favouritesPage);
      window->tabs->setCurrentWidget(page);
    }
    QTRY_COMPARE(page->model()->rowCount(), int(DirectoryServer::tvNames().size()));
    QVERIFY2(page->message->text().startsWith(QStringLiteral("Знайдено")), qPrintable(page->message->text()));
  }

  // A TV channel whose server refuses any client but the one its playlist names plays
  // through the program's real player, keeps its headers in the favourites, and plays
  // again as the start-up channel at the next start, when the settings hold only its
  // locator.
  void tvChannelThatNeedsItsHeadersPlaysAndComesBack() {
    // The stream server answers only with this agent and referrer, and the directory hands both
    // out with the channel, so playback succeeds only if the headers travel from the playlist to
    // the player.
    const QByteArray agent = "Mozilla/5.0 (SMART-TV; Tizen 6.0)";
    const QByteArray referrer = "https://tv.example/live/";
    StreamServer streams;
    streams.setRequiredHeaders(agent, referrer);
    const QString locator = streams.url(QStringLiteral("/guarded/tone.mp3"));
    directory->setTvChannelUrl(locator);
    directory->setTvChannelHeaders(agent, referrer);
    // The default harness is dropped before a new one is built with the real player writing its
    // sound to a wav file.
    harness.reset();  // this case needs the real player
    QTemporaryDir sound;
    Harness::Options options;
    options.realPlayer = true;
    options.audioFile = sound.filePath(QStringLiteral("out.wav"));
    harness = std::make_unique<Harness>(options);
    harness->start();

    StationsWindow* window = open();
    CataloguePage* page = window->cataloguePage;
    window->tabs->setCurrentWidget(page);
    page->tvChoice->setChecked(true);
    QTRY_VERIFY(page->model()->rowCount() > 0);
    page->results->setCurrentIndex(page->model()->index(0));
    page->playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(Form1->WMP->status(), QStringLiteral("Відтворення"), 10000);
    page->favouriteButton->click();
    const QByteArray file = fileBytes(harness->folder() + StationsWindow::kFavouritesFile);
    // The favourite is stored in m3u form: the referrer line, then the user agent line, then the
    // locator.
    QVERIFY2(file.contains("\n#EXTVLCOPT:http-referrer=" + referrer + "\n#EXTVLCOPT:http-user-agent=" + agent + "\n" +
                           locator.toUtf8() + "\n"),
             file.constData());

    harness->stop();
    // Requests are cleared so the user agent checked after the restart comes from the new start
    // alone.
    streams.clearRequests();
    harness->start();
    // The locator was kept as the start-up channel, and the guarded server plays only if the
    // headers came back with it.
    QCOMPARE(Form1->WMP->URL(), locator);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->WMP->status(), QStringLiteral("Відтворення"), 10000);
    QCOMPARE(streams.userAgents().value(0), agent);
    QVERIFY(harness->errors.isEmpty());
  }

  // Offline, the last results stay, with their age.
  void offlineShowsTheCachedResultsWithTheirAge() {
    // The first harness fills the cache with results.
    StationsWindow* window = open();
    window->tabs->setCurrentWidget(window->cataloguePage);
    QTRY_VERIFY(window->cataloguePage->model()->rowCount() > 0);
    const int found = window->cataloguePage->model()->rowCount();
    harness.reset();
    // The new harness points the radio directory at an address that refuses connections, so the
    // rows can come only from the cache, which is under a minute old.
    qputenv("KVELORA_RADIO_BROWSER", DirectoryServer::refusedBase().toUtf8());
    harness = std::make_unique<Harness>();
    harness->start();
    window = open();
    window->tabs->setCurrentWidget(window->cataloguePage);
    QTRY_COMPARE(window->cataloguePage->model()->rowCount(), found);
    QVERIFY2(window->cataloguePage->message->text().contains(QStringLiteral("0 хв тому")),
             qPrintable(window->cataloguePage->message->text()));
  }

  // Worked rows: under 60 minutes read in minutes; 61 minutes gives 1 hour; 47 * 60 = 2820 minutes
  // still read as 47 hours; 72 * 60 = 4320 minutes give 3 days; a time 30 minutes ahead reads as 0
  // minutes.
  void ageReads_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    QTest::newRow("just now") << 0 << "0 хв тому";
    QTest::newRow("minutes") << 59 << "59 хв тому";
    QTest::newRow("hours") << 61 << "1 год тому";
    QTest::newRow("a day and more") << 47 * 60 << "47 год тому";
    QTest::newRow("days") << 72 * 60 << "3 дн тому";
    QTest::newRow("clock went back") << -30 << "0 хв тому";
  }
  void ageReads() {
    QFETCH(int, minutes);
    QFETCH(QString, text);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One fixed now is passed both as the base of the earlier time and as the second argument, so
    // the text never depends on the clock moving.
    QCOMPARE(CataloguePage::ageText(now.addSecs(-60 * minutes), now), text);
  }
};

// QTEST_MAIN builds the application and runs each private slot, calling init before and cleanup
// after it, with every data row as a run of its own.
QTEST_MAIN(StationsWindowTest)
#include "test_stations_window.moc"
