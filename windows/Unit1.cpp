#include "windows/Unit1.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegion>
#include <QSlider>
#include <QTimer>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/Version.h"
#include "platform/WebBrowser.h"
#include "player/MediaPlayer.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "stations/RowMatches.h"
#include "tray/CoolTrayIcon.h"
#include "tray/ProgramIcon.h"
#include "windows/ChannelListBox.h"
#include "windows/DirectoryFallback.h"
#include "windows/TickerLabel.h"
#include "windows/stations/StationsWindow.h"

TForm1* Form1 = nullptr;

namespace {

const Form::Design kDesign{QStringLiteral(".:: Kvelora ") + version::shortText() + QStringLiteral(" ::."),
                           QSize(519, 375),
                           QPoint(408, 114),
                           Form::Frame::Single,
                           true,
                           QColor(218, 218, 218),
                           FrameRules{.captionAlignment = Qt::AlignHCenter,
                                      .showAppIcon = true,
                                      .outlineMove = false,
                                      .screenSnap = true,
                                      .useGlobalColor = true}};

QString picture(const char* name) {
  return QStringLiteral(":/pictures/") + QLatin1String(name) + QStringLiteral(".svg");
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* widget = new QLabel(text, parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  // Labels size themselves to their text, as the design's did.
  if (!text.isEmpty()) widget->resize(std::max(geometry.width(), widget->sizeHint().width()), geometry.height());
  return widget;
}

}  // namespace

TForm1::TForm1() : Form(kDesign), catalogue_(*services().catalogue) {
  setFont(fonts::msSansSerif8());
  setAttribute(Qt::WA_AlwaysShowToolTips);
  sSkinManager1 = new TsSkinManager(this);
  buildMenus();
  buildVideoGroup();
  buildControlsStrip();
  buildChannelPanel();
  buildAdvertFrame();

  CoolTrayIcon1 = new TCoolTrayIcon(this);
  CoolTrayIcon1->setPopupMenu(trayp);
  setWindowIcon(programIcon());

  Timer1 = new QTimer(this);
  // One pixel per tick at 16 ms keeps the ticker at about 62 pixels a second. It
  // runs while the window can be seen and the status has words (tickOnlyWhenSeen).
  Timer1->setInterval(16);

  fallback_ = new DirectoryFallback(WMP, services().makeStationSources, stations::rowMatchesPath(), this);

  wireHandlers();
  runHandler([this] { FormCreate(); });
}

TForm1::~TForm1() {
  delete stationsWindow_;  // goes first: nothing may ask to play while the settings are saved
  runHandler([this] { FormDestroy(); });
  Timer1->stop();
}

QString TForm1::siteBase() { return services().siteBase; }

void TForm1::buildMenus() {
  for (int index = 0; index < 8; ++index) {
    ImageList1.append(QIcon(QStringLiteral(":/pictures/imagelist_%1.svg").arg(index)));
  }

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  setMenuBar(MainMenu1);
  N11 = MainMenu1->addMenu(QStringLiteral("Меню"));
  N11->setObjectName("N11");
  N1 = N11->addAction(ImageList1[3], QStringLiteral("Сайт програми"));
  N2 = N11->addAction(ImageList1[7], QStringLiteral("Відкрити URL"));
  N7 = N11->addMenu(ImageList1[5], QStringLiteral("Скін:"));
  skin1 = N7->addAction(skins::entry(skins::Skin::Standard).caption);
  skin2 = N7->addAction(skins::entry(skins::Skin::Wlm).caption);
  skin3 = N7->addAction(skins::entry(skins::Skin::Calcium).caption);
  Dark1 = N7->addAction(skins::entry(skins::Skin::Dark).caption);
  N5 = N11->addAction(ImageList1[0], QStringLiteral("Налаштування"));
  N6 = N11->addSeparator();
  N4 = N11->addAction(ImageList1[1], QStringLiteral("Про програму"));
  N4->setShortcut(QKeySequence(Qt::Key_F1));
  N3 = N11->addAction(ImageList1[2], QStringLiteral("Вихід"));
  N3->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  N2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  for (QAction* action : {N2, N4, N3}) action->setShortcutContext(Qt::WindowShortcut);
  addActions({N2, N4, N3});

  // Menu items carry their design names, so tests and tools can find them.
  const std::pair<QAction*, const char*> names[] = {{N1, "N1"},       {N2, "N2"},       {N7->menuAction(), "N7"},
                                                    {skin1, "skin1"}, {skin2, "skin2"}, {skin3, "skin3"},
                                                    {Dark1, "Dark1"}, {N5, "N5"},       {N6, "N6"},
                                                    {N4, "N4"},       {N3, "N3"}};
  for (const auto& [action, name] : names) action->setObjectName(QLatin1String(name));

  trayp = new QMenu(this);
  trayp->setObjectName("trayp");
  N14 = trayp->addAction(QStringLiteral("Грати"));
  N15 = trayp->addAction(QStringLiteral("Стоп"));
  N16 = trayp->addMenu(QStringLiteral("Гучність:"));
  N17 = N16->addAction(QStringLiteral("Вимкнути"));
  N101 = N16->addAction(QStringLiteral("20"));
  N201 = N16->addAction(QStringLiteral("40"));
  N601 = N16->addAction(QStringLiteral("60"));
  N801 = N16->addAction(QStringLiteral("80"));
  N1001 = N16->addAction(QStringLiteral("100"));
  N12 = trayp->addSeparator();
  N9 = trayp->addAction(ImageList1[6], QStringLiteral("Показати"));
  N10 = trayp->addAction(ImageList1[1], QStringLiteral("Про програму"));
  N8 = trayp->addAction(ImageList1[2], QStringLiteral("Вихід"));
  const std::pair<QAction*, const char*> trayNames[] = {
      {N14, "N14"},   {N15, "N15"},   {N16->menuAction(), "N16"}, {N17, "N17"}, {N101, "N101"}, {N201, "N201"},
      {N601, "N601"}, {N801, "N801"}, {N1001, "N1001"},           {N12, "N12"}, {N9, "N9"},     {N10, "N10"},
      {N8, "N8"}};
  for (const auto& [action, name] : trayNames) action->setObjectName(QLatin1String(name));
}

void TForm1::buildVideoGroup() {
  sGroupBox2 = groupBox(client(), "sGroupBox2", {}, QRect(8, 0, 305, 302));
  WMP = services().makePlayer(sGroupBox2);
  WMP->setObjectName("WMP");
  WMP->setGeometry(6, 16, 292, 265);
  WMP->setFocusPolicy(Qt::NoFocus);

  // The status strip overlaps the player's bottom edge and stays above the video.
  sGroupBox1 = groupBox(sGroupBox2, "sGroupBox1", {}, QRect(2, 274, 301, 25));
  sGroupBox1->setEnabled(false);
  sGroupBox1->raise();
  // The strip covers the player's foot: the player is cut off there, so those rows
  // show the strip over its backdrop, never the video, and a frame repaints no part
  // of the strip.
  WMP->setMask(QRegion(WMP->rect()).subtracted(QRegion(sGroupBox1->geometry().translated(-WMP->pos()))));
  ticker_ = new TickerLabel(sGroupBox1);
  sLabel4 = ticker_;
  sLabel4->setObjectName("sLabel4");
  sLabel4->setGeometry(16, 10, 3, 13);
  keepTextColourWhenDisabled(sLabel4);  // the strip takes no input, yet its text reads as normal text
  // A blank label draws nothing: hidden, its moves repaint nothing either.
  ticker_->showText({});
}

void TForm1::buildControlsStrip() {
  sGroupBox3 = groupBox(client(), "sGroupBox3", {}, QRect(8, 304, 305, 65));
  const QSize small(20, 20);
  sBitBtn1 = pictureButton(sGroupBox3, "sBitBtn1", "btn_fullscreen",
                           QStringLiteral("Відео на весь екран. Для виходу з повноекранного режиму - Esc"),
                           QRect(8, 17, 20, 20), QSize(16, 16));
  sBitBtn2 =
      pictureButton(sGroupBox3, "sBitBtn2", "btn_pause", QStringLiteral("Пауза"), QRect(32, 17, 20, 20), QSize(16, 16));
  sBitBtn3 =
      pictureButton(sGroupBox3, "sBitBtn3", "btn_play", QStringLiteral("Грати"), QRect(56, 17, 20, 20), QSize(16, 16));
  sBitBtn4 =
      pictureButton(sGroupBox3, "sBitBtn4", "btn_stop", QStringLiteral("Стоп"), QRect(80, 17, 20, 20), QSize(16, 16));

  Image32 = new TImage(sGroupBox3);
  Image32->setObjectName("Image32");
  Image32->setGeometry(QRect(QPoint(108, 17), small));
  Image32->setPicture(picture("speaker"));
  Image32->setCursor(Qt::PointingHandCursor);
  Image32->setToolTip(QStringLiteral("Звук ввікн./вимкн."));
  Image32->setActs(TImage::Acts::Button);
  Image34 = new TImage(sGroupBox3);
  Image34->setObjectName("Image34");
  Image34->setGeometry(QRect(QPoint(108, 17), small));
  Image34->setPicture(picture("speaker_muted"));
  Image34->setCursor(Qt::PointingHandCursor);
  Image34->setAccessibleName(Image32->toolTip());  // no tooltip of its own, as designed
  Image34->setActs(TImage::Acts::Button);
  Image34->hide();

  sLabel1 = label(sGroupBox3, "sLabel1", QStringLiteral("Гучність:"), QRect(136, 15, 44, 13));
  sLabel2 = label(sGroupBox3, "sLabel2", QStringLiteral("50"), QRect(184, 15, 12, 13));

  sTrackBar1 = new QSlider(Qt::Horizontal, sGroupBox3);
  sTrackBar1->setObjectName("sTrackBar1");
  sTrackBar1->setGeometry(8, 44, 121, 14);
  sTrackBar1->setRange(0, 100);
  sTrackBar1->setSingleStep(1);
  sTrackBar1->setPageStep(2);
  sTrackBar1->setValue(50);
  sTrackBar1->setToolTip(QStringLiteral("Регулювання звуку"));

  Label1 = new TImage(sGroupBox3);
  Label1->setObjectName("Label1");
  Label1->setText(QStringLiteral("Допомога проекту"));
  Label1->setGeometry(200, 48, 95, 13);
  QFont underlined = font();
  underlined.setUnderline(true);
  Label1->setFont(underlined);
  Label1->setCursor(Qt::PointingHandCursor);
  Label1->setActs(TImage::Acts::Link);

  sBitBtn8 = pictureButton(sGroupBox3, "sBitBtn8", "btn_list", QStringLiteral("Приховати/Показати список"),
                           QRect(249, 16, 25, 25), QSize(18, 18));
  sBitBtn7 = pictureButton(sGroupBox3, "sBitBtn7", "btn_gear", QStringLiteral("Налаштування"), QRect(273, 16, 25, 25),
                           QSize(18, 18));

  // Focus: slider, full screen, pause, play, stop, settings, show/hide list.
  QWidget* order[] = {sTrackBar1, sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4, sBitBtn7, sBitBtn8};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::buildChannelPanel() {
  sGroupBox4 = groupBox(client(), "sGroupBox4", QStringLiteral("Меню"), QRect(328, 0, 185, 369));
  sLabel8 = label(sGroupBox4, "sLabel8", QStringLiteral("Онлайн ТБ"), QRect(8, 16, 55, 13));
  sComboBox3 = channelListBox(sGroupBox4, "sComboBox3", catalogue_.tv, QRect(8, 32, 169, 21), 13, font());
  sLabel7 = label(sGroupBox4, "sLabel7", QStringLiteral("Онлайн Радіо"), QRect(8, 56, 68, 13));
  sComboBox2 = channelListBox(sGroupBox4, "sComboBox2", catalogue_.radio, QRect(8, 72, 169, 21), 13, font());
  sLabel3 = label(sGroupBox4, "sLabel3", QStringLiteral("Веб камери"), QRect(8, 96, 60, 13));
  sComboBox1 = channelListBox(sGroupBox4, "sComboBox1", catalogue_.cameras, QRect(8, 112, 169, 21), 13, font());
  sButton1 = new QPushButton(QStringLiteral("Елітні телеканали"), sGroupBox4);
  sButton1->setObjectName("sButton1");
  sButton1->setGeometry(8, 136, 169, 25);

  // Each list is named by its caption.
  sLabel8->setBuddy(sComboBox3);
  sLabel7->setBuddy(sComboBox2);
  sLabel3->setBuddy(sComboBox1);

  // Focus: strip's last button, then radio, TV, web cameras, the elite button; then the
  // mute picture and the project-support link, which only the mouse reached before.
  QWidget* order[] = {sBitBtn8, sComboBox2, sComboBox3, sComboBox1, sButton1, Image32, Image34, Label1};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::buildAdvertFrame() {
  // A plain group box, not skinned; the browser covers it, frame included.
  GroupBox1 = new QGroupBox(client());
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(340, 280, 160, 80);
  WebBrowser1 = services().makeBrowser(GroupBox1);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setGeometry(-12, -17, 584, 450);
  WebBrowser1->setFocusPolicy(Qt::NoFocus);
}

// The ticker moves only while someone can see it: hidden or minimised, the window
// neither ticks nor paints, and the text goes on from where it stood when it is back.
// With the status empty nothing on the strip can change, so the timer stops too; the
// blank label's ticks are then counted by the clock instead, and settled when a status
// arrives or the window goes out of sight, so a text starts where it always has.
void TForm1::tickOnlyWhenSeen() {
  catchUpBlankTicks();
  const bool seen = isVisible() && !isMinimized();
  const bool blank = sLabel4->text().isEmpty();
  if (seen && blank) blankSince_.start();
  if (seen && !blank && !Timer1->isActive()) Timer1->start();
  if (!seen || blank) Timer1->stop();
}

// Moves the blank label by the ticks it would have made since blankSince_ (one each
// interval), as one move of a hidden label.
void TForm1::catchUpBlankTicks() {
  if (!blankSince_.isValid()) return;
  const qint64 ticks = blankSince_.elapsed() / Timer1->interval();
  blankSince_.invalidate();
  sLabel4->move(ticker::leftAfter(sLabel4->x(), sLabel4->width(), Width(), ticks), sLabel4->y());
}

void TForm1::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  tickOnlyWhenSeen();
}

void TForm1::hideEvent(QHideEvent* event) {
  Form::hideEvent(event);
  tickOnlyWhenSeen();
}

void TForm1::changeEvent(QEvent* event) {
  Form::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) tickOnlyWhenSeen();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing the main window cannot be refused: it ends the event loop. exit(), unlike
  // quit(), asks no other window to close, so no close handler runs and none can
  // cancel the end.
  event->accept();
  QCoreApplication::exit(0);
}
