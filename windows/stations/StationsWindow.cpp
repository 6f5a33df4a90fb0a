/*
 * Builds the stations window's tab pages and routes their signals. The address, catalogue and
 * favourites pages come first, then one page from each maker registered with addPage. The history
 * page is added only when addHistoryPage is called. Every page's play signal is forwarded as
 * playRequested. Adding a favourite from the address or catalogue page goes through the favourites
 * page, whose answer is shown on the page that asked.
 */
#include "windows/stations/StationsWindow.h"

#include <QLabel>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Controls.h"
#include "windows/stations/AddressPage.h"
#include "windows/stations/CataloguePage.h"
#include "windows/stations/FavouritesPage.h"
#include "windows/stations/HistoryPage.h"

const QString StationsWindow::kFavouritesFile = QStringLiteral("favourites.m3u");
const QString StationsWindow::kRecentFile = QStringLiteral("recent.m3u");

namespace {

const Form::Design kDesign{QStringLiteral("Відкрити URL"),
                           QSize(480, 400),
                           QPoint(440, 150),
                           Form::Frame::Single,
                           true,
                           QColor(),
                           FrameRules{}};  // the standard frame rules

// A function-local static, built on first use, so addPage works before any window exists; every
// window shares the one list.
QList<std::pair<QString, StationsWindow::PageMaker>>& addedPages() {
  static QList<std::pair<QString, StationsWindow::PageMaker>> pages;
  return pages;
}

}  // namespace

StationsWindow::StationsWindow(const QString& settingsFolder,
                               const std::function<stations::StationSources(QObject*)>& makeSources)
    : Form(kDesign) {
  setFont(fonts::arial(9));
  tabs = new QTabWidget(client());
  tabs->setObjectName(QStringLiteral("tabs"));
  // The paths are plain concatenation, so settingsFolder must already end with a separator.
  addressPage = new AddressPage(settingsFolder + kRecentFile, tabs);
  cataloguePage = new CataloguePage(makeSources, tabs);
  favouritesPage = new FavouritesPage(settingsFolder + kFavouritesFile, tabs);
  tabs->addTab(addressPage, QStringLiteral("Адреса"));
  tabs->addTab(cataloguePage, QStringLiteral("Каталог"));
  tabs->addTab(favouritesPage, QStringLiteral("Обране"));
  // The makers run here, once per window; a page registered after a window is built appears only
  // in windows made later.
  for (const auto& [label, make] : addedPages()) tabs->addTab(make(this, tabs), label);
  auto* layout = new QVBoxLayout(client());
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(tabs);
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from any control of the window: a combo
  // box or a list in focus would otherwise take them as typing and keep the page.
  const auto turn = [this](int by) {
    // Adding count before the modulo makes the turn wrap backwards: with 4 tabs, going back from
    // tab 0 gives (0 - 1 + 4) % 4 = 3. There are at least three tabs here, so the modulo never
    // divides by zero.
    tabs->setCurrentIndex((tabs->currentIndex() + by + tabs->count()) % tabs->count());
  };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this, [turn] { turn(1); });
  // With Shift held, Tab can arrive as Backtab, so both sequences are bound.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [turn] { turn(-1); });

  connect(addressPage, &AddressPage::play, this, &StationsWindow::playRequested);
  connect(cataloguePage, &CataloguePage::play, this, &StationsWindow::playRequested);
  connect(favouritesPage, &FavouritesPage::play, this, &StationsWindow::playRequested);
  connect(favouritesPage, &FavouritesPage::titleEncodingChosen, this, &StationsWindow::titleEncodingChosen);
  // A play from the favourites page is also counted on the catalogue page.
  connect(favouritesPage, &FavouritesPage::played, cataloguePage, &CataloguePage::countPlay);
  connect(addressPage, &AddressPage::addFavourite, this, [this](const stations::Favourite& favourite) {
    // add returns the text to show, and it appears on the page the favourite came from.
    addressPage->message->setText(favouritesPage->add(favourite));
  });
  connect(cataloguePage, &CataloguePage::addFavourite, this, [this](const stations::Favourite& favourite) {
    cataloguePage->message->setText(favouritesPage->add(favourite));
  });
}

void StationsWindow::addHistoryPage(history::HistoryStore* store) {
  // A second call changes nothing, so the tab is never added twice.
  if (historyPage) return;
  historyPage = new HistoryPage(store, tabs);
  // Added at the end, after any pages from addPage.
  tabs->addTab(historyPage, QStringLiteral("Історія"));
}

void StationsWindow::addPage(const QString& label, const PageMaker& make) { addedPages().append({label, make}); }

void StationsWindow::clearAddedPages() { addedPages().clear(); }
