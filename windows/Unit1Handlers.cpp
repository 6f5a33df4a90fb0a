// The main window's event handlers and the one place that wires events to them.
#include <QAction>
#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/WebBrowser.h"
#include "platform/Wire.h"
#include "player/MediaPlayer.h"
#include "settings/IniFile.h"
#include "settings/Keys.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "stations/Favourites.h"
#include "tray/CoolTrayIcon.h"
#include "windows/DirectoryFallback.h"
#include "windows/TickerLabel.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/stations/StationsWindow.h"

namespace {

using namespace mainsettings;

// Starts every tray hint, both the plain status in WMPStatusChange and the failure text with the
// catalogue hint in showCatalogueHint.
const QString kHintPrefix = QStringLiteral(".::Kvelora::. - ");

}  // namespace

// The ticker shows it after the player's error and ". "; the tray hint puts it on a new line after
// the error.
const QString TForm1::kCatalogueHint =
    QStringLiteral("Можливо, ця станція є в каталозі: Меню → Відкрити URL → Каталог");

// Called once from the constructor, after every widget, the tray icon, Timer1 and fallback_ exist,
// because each line below uses one of those pointers.
void TForm1::wireHandlers() {
  wire(N1, &QAction::triggered, this, &TForm1::N1Click);
  wire(N2, &QAction::triggered, this, &TForm1::N2Click);
  wire(N4, &QAction::triggered, this, &TForm1::N4Click);
  wire(N5, &QAction::triggered, this, &TForm1::N5Click);
  wire(N3, &QAction::triggered, this, &TForm1::N3Click);
  wire(skin1, &QAction::triggered, this, &TForm1::skin1Click);
  wire(skin2, &QAction::triggered, this, &TForm1::skin2Click);
  wire(skin3, &QAction::triggered, this, &TForm1::skin3Click);
  wire(Dark1, &QAction::triggered, this, &TForm1::Dark1Click);
  wire(sBitBtn8, &QPushButton::clicked, this, &TForm1::sBitBtn8Click);
  wire(sBitBtn7, &QPushButton::clicked, this, &TForm1::sBitBtn7Click);
  wire(Label1, &TImage::Click, this, &TForm1::Label1Click);
  wire(sBitBtn1, &QPushButton::clicked, this, &TForm1::sBitBtn1Click);
  // The player's double click carries four arguments, so it is connected by hand; the handler
  // still runs inside runHandler like the others.
  connect(WMP, &MediaPlayer::DoubleClick, this, [this](short button, short shift, int x, int y) {
    runHandler([&] { WMPDoubleClick(button, shift, x, y); });
  });
  wire(sBitBtn2, &QPushButton::clicked, this, &TForm1::sBitBtn2Click);
  wire(sBitBtn3, &QPushButton::clicked, this, &TForm1::sBitBtn3Click);
  wire(sBitBtn4, &QPushButton::clicked, this, &TForm1::sBitBtn4Click);
  wire(sTrackBar1, &QSlider::valueChanged, this, &TForm1::sTrackBar1Change);
  wire(Image32, &TImage::Click, this, &TForm1::Image32Click);
  wire(Image34, &TImage::Click, this, &TForm1::Image34Click);
  wire(WMP, &MediaPlayer::StatusChange, this, &TForm1::WMPStatusChange);
  // Only tickOnlyWhenSeen starts or stops Timer1, so this step runs only while the window is seen
  // and the status has text.
  wire(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  // `activated` comes with every choice, the row already selected included, so
  // choosing a channel again restarts it after a drop.
  wire(sComboBox3, &QComboBox::activated, this, &TForm1::sComboBox3Change);
  wire(sComboBox2, &QComboBox::activated, this, &TForm1::sComboBox2Change);
  wire(sComboBox1, &QComboBox::activated, this, &TForm1::sComboBox1Change);
  wire(sButton1, &QPushButton::clicked, this, &TForm1::sButton1Click);
  wire(CoolTrayIcon1, &TCoolTrayIcon::OnDblClick, this, &TForm1::CoolTrayIcon1DblClick);
  wire(N14, &QAction::triggered, this, &TForm1::N14Click);
  wire(N15, &QAction::triggered, this, &TForm1::N15Click);
  wire(N17, &QAction::triggered, this, &TForm1::N17Click);
  wire(N101, &QAction::triggered, this, &TForm1::N101Click);
  wire(N201, &QAction::triggered, this, &TForm1::N201Click);
  wire(N601, &QAction::triggered, this, &TForm1::N601Click);
  wire(N801, &QAction::triggered, this, &TForm1::N801Click);
  wire(N1001, &QAction::triggered, this, &TForm1::N1001Click);
  wire(N9, &QAction::triggered, this, &TForm1::N9Click);
  wire(N10, &QAction::triggered, this, &TForm1::N10Click);
  wire(N8, &QAction::triggered, this, &TForm1::N8Click);
  // A directory station found for a failed built-in row plays with its own user agent, referrer
  // and logo, under the row's label. The title encoding is left empty.
  connect(fallback_, &DirectoryFallback::playMatch, this, [this](const QString& label, const Station& station) {
    runHandler([&] {
      playStation(
          StationChoice{label, station.url, StreamHeaders{station.userAgent, station.referrer}, station.logo, {}});
    });
  });
  // No station was found. showCatalogueHint checks that the failed address is still playing before
  // it shows anything.
  connect(fallback_, &DirectoryFallback::noMatch, this,
          [this](const QString& url) { runHandler([&] { showCatalogueHint(url); }); });
}

// Start-up: the advert, then the main settings, each value applied before the next is read.
void TForm1::FormCreate() {
  qCInfo(lifecycle, "FormCreate");
  // The advert page loads first; the settings below do not depend on it.
  WebBrowser1->Navigate(siteBase() + QStringLiteral("/kvelora/adv/"));
  const TIniFile ini = mainsettings::file();
  // With no stored value, each read falls back to a default: the default skin, tray off, snap 0,
  // no channel.
  sSkinManager1->setSkinName(ini.ReadString(kSkinSection, kSkinKey, skins::nameOf(skins::kDefault)));
  CoolTrayIcon1->setMinimizeToTray(ini.ReadBool(kOptionsSection, kTrayKey, false));
  SnapBuffer = ini.ReadInteger(kOptionsSection, kSnapKey, 0);
  // An empty stored channel gives a choice with no name and no locator, so the next line returns
  // at once.
  WMP->choose(startupStation(ini.ReadString(kOtherSection, kChannelKey, QString())));
  // It passes the station the player recorded, not the one just built, so the name is looked up
  // for what actually plays.
  nameFromFavourites(WMP->nowPlaying()->station());
}

// A start-up channel that is no row of the lists may be a favourite: the file is read
// on a worker thread, and what it says of the station joins the record if that
// station still plays by then.
void TForm1::nameFromFavourites(const StationChoice& station) {
  // There is nothing to look up when a list row already named the station, or when there is no
  // locator.
  if (!station.name.isEmpty() || station.locator.isEmpty()) return;
  // The watcher's parent is the window, so it is freed with the window if the result never comes;
  // otherwise deleteLater frees it once the result has been read.
  auto* watcher = new QFutureWatcher<StationChoice>(this);
  connect(watcher, &QFutureWatcher<StationChoice>::finished, this, [this, watcher] {
    watcher->deleteLater();
    const StationChoice known = watcher->result();
    // An empty name means no favourite matched the locator, and the player's record stays as it
    // is.
    if (!known.name.isEmpty()) WMP->nameStation(known);
  });
  // The lambda captures the file path and locator by value, so the worker thread reads the
  // favourites file without touching the window.
  watcher->setFuture(QtConcurrent::run(
      [file = services().settingsFolder + StationsWindow::kFavouritesFile, locator = station.locator] {
        const stations::Favourites favourites(file);
        // The first favourite whose url equals the locator wins; later duplicates are ignored.
        for (const stations::Favourite& favourite : favourites.list())
          if (favourite.url == locator)
            return StationChoice{favourite.name, locator, StreamHeaders{favourite.userAgent, favourite.referrer},
                                 favourite.logo, titles::fromName(favourite.titleEncoding)};
        return StationChoice{};
      }));
}

StationChoice TForm1::startupStation(const QString& locator) const {
  const std::pair<QComboBox*, const ChannelList*> lists[] = {
      {sComboBox3, &catalogue_.tv}, {sComboBox2, &catalogue_.radio}, {sComboBox1, &catalogue_.cameras}};
  for (const auto& [list, rows] : lists) {
    // Row 0 is skipped, as in selectChannel, and an empty locator matches nothing. The lists are
    // searched TV, radio, then cameras, and the first hit wins. Example: a locator equal to radio
    // row 3's target gives sComboBox2's item 3 as the name.
    for (std::size_t i = 1; i < rows->size() && !locator.isEmpty(); ++i)
      if ((*rows)[i].target == locator) return StationChoice{list->itemText(int(i)), locator, {}, {}, {}};
  }
  // No row matched: only the locator is kept, and nameFromFavourites may name it later.
  return StationChoice{QString(), locator, {}, {}, {}};
}

// Shutdown: the main settings, from the live components, in the same order.
void TForm1::FormDestroy() {
  qCInfo(lifecycle, "FormDestroy");
  // Writes the same four keys FormCreate reads, so the values saved here are what the next start
  // applies.
  const TIniFile ini = mainsettings::file();
  ini.WriteString(kSkinSection, kSkinKey, sSkinManager1->SkinName());
  ini.WriteBool(kOptionsSection, kTrayKey, CoolTrayIcon1->MinimizeToTray());
  ini.WriteInteger(kOptionsSection, kSnapKey, SnapBuffer);
  // After a stop, sBitBtn4Click has emptied the URL, so the next start plays no channel.
  ini.WriteString(kOtherSection, kChannelKey, WMP->URL());
}

// The result is not looked at: when nothing can open the site, nothing is reported.
void TForm1::N1Click() { services().shell->open(QUrl(siteBase() + u'/')); }

void TForm1::N2Click() {
  // The stations window is made on first use. It has no Qt parent, which is why the destructor
  // deletes it explicitly.
  if (!stationsWindow_) {
    stationsWindow_ = new StationsWindow(services().settingsFolder, services().makeStationSources);
    connect(stationsWindow_, &StationsWindow::playRequested, this,
            [this](const StationChoice& station) { runHandler([&] { playStation(station); }); });
    // A title encoding chosen in the stations window goes straight to the player.
    connect(stationsWindow_, &StationsWindow::titleEncodingChosen, WMP, &MediaPlayer::changeTitleEncoding);
    if (services().history) stationsWindow_->addHistoryPage(services().history);
    // Emitted only once, when the window is made; later calls just show the existing window.
    Q_EMIT stationsWindowMade(stationsWindow_);
  }
  stationsWindow_->Show();
}

// A station without headers of its own plays as a channel row does: the player looks
// up any it knows for the locator.
void TForm1::playStation(const StationChoice& station) { WMP->choose(station); }

void TForm1::N4Click() { Form3->Show(); }
void TForm1::N5Click() { Form2->Show(); }
void TForm1::N3Click() { Close(); }
// A skin takes effect at once. FormDestroy saves the current skin name at exit.
void TForm1::skin1Click() { sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Standard)); }
void TForm1::skin2Click() { sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Wlm)); }
void TForm1::skin3Click() { sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Calcium)); }
void TForm1::Dark1Click() { sSkinManager1->setSkinName(skins::nameOf(skins::Skin::Dark)); }

void TForm1::sBitBtn8Click() {
  // Tag 0 means the panel is shown. Starting at 0, the first click sets Tag to 1 and narrows the
  // client area to 322, which cuts off the panel at x 328 and keeps the video and controls (which
  // end at 313). The next click widens it back to 519.
  if (sBitBtn8->Tag != 0) {
    sBitBtn8->Tag = 0;
    setClientWidth(kClientWidthShown);
  } else {
    sBitBtn8->Tag = 1;
    setClientWidth(kClientWidthHidden);
  }
}

void TForm1::sBitBtn7Click() { Form2->Show(); }
void TForm1::Label1Click() { Form5->Show(); }

void TForm1::sBitBtn1Click() { WMP->setFullScreen(true); }
void TForm1::WMPDoubleClick(short, short, int, int) { WMP->setFullScreen(true); }
void TForm1::sBitBtn2Click() { WMP->controls().pause(); }
void TForm1::sBitBtn3Click() { WMP->controls().play(); }

void TForm1::sBitBtn4Click() {
  WMP->controls().stop();
  // Clearing the URL also means FormDestroy saves no start-up channel.
  WMP->setURL(QString());
}

void TForm1::sTrackBar1Change() {
  const int p = sTrackBar1->value();
  WMP->settings().setVolume(p);
  sLabel2->setText(QString::number(p));
  fitReadOut();
  // At 0 the struck loudspeaker shows; above 1 the plain one shows. At exactly 1 neither branch
  // runs, so the icon stays as it was.
  if (p < 1) {
    Image32->hide();
    Image34->show();
  }
  if (p > 1) {
    Image34->hide();
    Image32->show();
  }
}

// Only the width follows the text, so "100" and "Вимкн." are not clipped; the height stays as
// designed.
void TForm1::fitReadOut() { sLabel2->resize(sLabel2->sizeHint().width(), sLabel2->height()); }

void TForm1::Image32Click() {
  // This is read before hiding, because hiding the focused picture would move focus away.
  const bool focused = focusWidget() == Image32;  // a keyboard user keeps the focus on the mute control
  Image32->hide();
  Image34->show();
  if (focused) Image34->setFocus();
  // The slider is not moved: it keeps its value while the read-out says off.
  WMP->settings().setVolume(0);
  sLabel2->setText(QStringLiteral("Вимкн."));
  fitReadOut();
}

void TForm1::Image34Click() {
  const bool focused = focusWidget() == Image34;
  Image34->hide();
  Image32->show();
  if (focused) Image32->setFocus();
  // Sound always comes back at 50, whatever the volume was before muting, and the slider stays
  // where it was.
  WMP->settings().setVolume(50);
  sLabel2->setText(QStringLiteral("50"));
  fitReadOut();
}

void TForm1::WMPStatusChange() {
  const QString text = WMP->status();
  // showText changes the label's width, so the blank ticks have to be settled first, while the
  // width they were counted for still holds.
  catchUpBlankTicks();  // the blank label's ticks, made before it takes the new width
  ticker_->showText(text);
  // Starts or stops Timer1 and the blank clock for the new text.
  tickOnlyWhenSeen();
  CoolTrayIcon1->setHint(kHintPrefix + WMP->status());
}

void TForm1::Timer1Timer() {
  // Each tick moves the label one step inside the window's width; Timer1 runs every 16 ms.
  sLabel4->move(ticker::leftAfter(sLabel4->x(), sLabel4->width(), Width(), 1), sLabel4->y());
}

void TForm1::selectChannel(QComboBox* list, const ChannelList& rows) {
  const int i = list->currentIndex();
  // Row 0 and out-of-range indexes play nothing; a valid row plays under its visible text.
  if (i >= 1 && i < int(rows.size()))
    WMP->choose(StationChoice{list->itemText(i), rows[std::size_t(i)].target, {}, {}, {}});
}

// A built-in row whose own address has failed before plays the station kept for it
// from the directories at once; one that fails now is looked up (DirectoryFallback).
// Either way the kept or found station is a second write of `URL` for this one
// choice, made on purpose and only here: every other change writes it once.
void TForm1::followRow(QComboBox* list, const ChannelList& rows, bool tv) {
  const int i = list->currentIndex();
  // The same range check as selectChannel; cameras never come here.
  if (i < 1 || i >= int(rows.size())) return;
  const ChannelRow& row = rows[std::size_t(i)];
  const auto kept =
      fallback_->rowChosen(tv ? DirectoryFallback::List::tv : DirectoryFallback::List::radio, row.label, row.target);
  // Without a kept station nothing more is played here; a later failure is left to
  // DirectoryFallback.
  if (kept)
    playStation(StationChoice{row.label, kept->url, StreamHeaders{kept->userAgent, kept->referrer}, kept->logo, {}});
}

// The error stays as the player words it; the hint follows it.
void TForm1::showCatalogueHint(const QString& failedUrl) {
  // The check drops a late noMatch once another address plays or the player has recovered.
  if (WMP->URL() != failedUrl || WMP->state().state != PlayerState::Failed) return;
  const QString text = WMP->status();
  catchUpBlankTicks();
  ticker_->showText(text + QStringLiteral(". ") + kCatalogueHint);
  tickOnlyWhenSeen();
  CoolTrayIcon1->setHint(kHintPrefix + text + u'\n' + kCatalogueHint);
}

// Playing the row comes first; followRow may then replace it with a kept directory station.
void TForm1::sComboBox3Change() {
  selectChannel(sComboBox3, catalogue_.tv);
  followRow(sComboBox3, catalogue_.tv, true);
}

void TForm1::sComboBox2Change() {
  selectChannel(sComboBox2, catalogue_.radio);
  followRow(sComboBox2, catalogue_.radio, false);
}
// Web cameras have no directory fallback.
void TForm1::sComboBox1Change() { selectChannel(sComboBox1, catalogue_.cameras); }

void TForm1::sButton1Click() {
  // Stops the player before showing the elite channels window.
  WMP->controls().stop();
  Form4->Show();
}

void TForm1::CoolTrayIcon1DblClick() { Show(); }
void TForm1::N14Click() { WMP->controls().play(); }
void TForm1::N15Click() { WMP->controls().stop(); }
// The tray volumes set only the player's volume; the slider, read-out and loudspeaker pictures
// keep their state.
void TForm1::N17Click() { WMP->settings().setVolume(0); }
void TForm1::N101Click() { WMP->settings().setVolume(20); }
void TForm1::N201Click() { WMP->settings().setVolume(40); }
void TForm1::N601Click() { WMP->settings().setVolume(60); }
void TForm1::N801Click() { WMP->settings().setVolume(80); }
void TForm1::N1001Click() { WMP->settings().setVolume(100); }
void TForm1::N9Click() { Show(); }
void TForm1::N10Click() { Form3->Show(); }
// Close leads to closeEvent, which ends the event loop with exit(0).
void TForm1::N8Click() { Close(); }
