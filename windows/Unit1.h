#pragma once
// The main window `TForm1`: the player with its status strip, the transport and
// volume controls, the channel panel, the advert frame, the main menu and the tray
// menu. Each handler is a method under its event's name doing exactly its steps.
#include <QElapsedTimer>
#include <QIcon>
#include <QList>

#include "catalogue/Catalogue.h"
#include "platform/Form.h"
#include "player/NowPlaying.h"

class MediaPlayer;
class DirectoryFallback;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QTimer;
class TickerLabel;
class StationsWindow;
class TCoolTrayIcon;
class TImage;
class TsBitBtn;
class TsSkinManager;
class WebBrowser;

class TForm1 : public Form {
  Q_OBJECT
 public:
  enum class FormStyle { fsNormal, fsStayOnTop };
  static constexpr int kClientWidthShown = 519;
  static constexpr int kClientWidthHidden = 322;

  TForm1();
  ~TForm1() override;  // runs FormDestroy first

  // The site the advert frame, the elite pages and "Сайт програми" use.
  static QString siteBase();

  // Window options the settings window changes.
  int SnapBuffer = 0;
  FormStyle formStyle() const { return formStyle_; }
  void setFormStyle(FormStyle style);
  int AlphaBlendValue() const;
  void setAlphaBlendValue(int value);

  // Components, under their design names.
  QMenuBar* MainMenu1;      // the menu bar
  QMenu* N11;               // "Меню"
  QAction* N1;              // "Сайт програми"
  QAction* N2;              // "Відкрити URL", Ctrl+U: the stations window
  QAction* N5;              // "Налаштування"
  QAction* N6;              // separator
  QAction* N4;              // "Про програму", F1
  QAction* N3;              // "Вихід", Alt+F4
  QMenu* N7;                // "Скін:" submenu
  QAction* skin1;           // skin "Стандартний"
  QAction* skin2;           // skin "WLM"
  QAction* skin3;           // skin "Calcium"
  QAction* Dark1;           // skin "Dark"
  QList<QIcon> ImageList1;  // the menus' eight pictures
  QMenu* trayp;             // the tray menu
  QAction* N14;             // tray menu: play
  QAction* N15;             // tray menu: stop
  QMenu* N16;               // tray menu: "Гучність:" submenu
  QAction* N17;             // tray menu: volume off
  QAction* N101;            // tray menu: volume 20
  QAction* N201;            // tray menu: volume 40
  QAction* N601;            // tray menu: volume 60
  QAction* N801;            // tray menu: volume 80
  QAction* N1001;           // tray menu: volume 100
  QAction* N12;             // tray menu: separator
  QAction* N9;              // tray menu: show the main window
  QAction* N10;             // tray menu: about
  QAction* N8;              // tray menu: exit

  QGroupBox* sGroupBox2;         // video group
  QGroupBox* sGroupBox3;         // controls strip
  QGroupBox* sGroupBox4;         // channel panel "Меню"
  QGroupBox* GroupBox1;          // holder of the advert frame
  QGroupBox* sGroupBox1;         // status strip under the video
  MediaPlayer* WMP;              // the player and its video picture
  QLabel* sLabel4;               // status ticker
  TsBitBtn* sBitBtn1;            // full screen
  TsBitBtn* sBitBtn2;            // pause
  TsBitBtn* sBitBtn3;            // play
  TsBitBtn* sBitBtn4;            // stop
  TsBitBtn* sBitBtn8;            // show/hide the channel panel
  TsBitBtn* sBitBtn7;            // open the settings window
  TImage* Image32;               // loudspeaker: mute
  TImage* Image34;               // struck loudspeaker: sound back on
  QLabel* sLabel1;               // "Гучність:"
  QLabel* sLabel2;               // volume read-out
  QSlider* sTrackBar1;           // volume
  TImage* Label1;                // link "Допомога проекту"
  QLabel* sLabel8;               // "Онлайн ТБ"
  QLabel* sLabel7;               // "Онлайн Радіо"
  QLabel* sLabel3;               // "Веб камери"
  QComboBox* sComboBox3;         // TV channels
  QComboBox* sComboBox2;         // radio stations
  QComboBox* sComboBox1;         // web cameras
  QPushButton* sButton1;         // stop and open the elite channels window
  WebBrowser* WebBrowser1;       // advert frame
  TCoolTrayIcon* CoolTrayIcon1;  // tray icon
  QTimer* Timer1;                // ticker step
  TsSkinManager* sSkinManager1;  // the skin in force, for every window

  // Handlers.
  void FormCreate();     // start-up: advert, stored settings, start-up channel
  void FormDestroy();    // exit: store the settings
  void N1Click();        // open the project web site
  void N2Click();        // show the stations window
  void N4Click();        // show the about window
  void N5Click();        // show the settings window
  void N3Click();        // exit
  void skin1Click();     // skin "Стандартний"
  void skin2Click();     // skin "WLM"
  void skin3Click();     // skin "Calcium"
  void Dark1Click();     // skin "Dark"
  void sBitBtn8Click();  // show/hide the channel panel
  void sBitBtn7Click();  // show the settings window
  void Label1Click();    // show the project-support window
  void sBitBtn1Click();  // video full screen
  void WMPDoubleClick(short button, short shiftState, int x, int y);  // video full screen
  void sBitBtn2Click();                                               // pause
  void sBitBtn3Click();                                               // play
  void sBitBtn4Click();                                               // stop and forget the stream
  void sTrackBar1Change();                                            // volume slider moved
  void Image32Click();                                                // mute
  void Image34Click();                                                // sound back on
  void WMPStatusChange();                                             // player status into the ticker
  void Timer1Timer();                                                 // ticker step
  void sComboBox3Change();                                            // TV channel chosen
  void sComboBox2Change();                                            // radio station chosen
  void sComboBox1Change();                                            // web camera chosen
  void sButton1Click();                                               // stop, show the elite channels window
  void CoolTrayIcon1DblClick();                                       // tray icon double click: show the main window
  void N14Click();                                                    // tray menu: play
  void N15Click();                                                    // tray menu: stop
  void N17Click();                                                    // tray menu: volume off
  void N101Click();                                                   // tray menu: volume 20
  void N201Click();                                                   // tray menu: volume 40
  void N601Click();                                                   // tray menu: volume 60
  void N801Click();                                                   // tray menu: volume 80
  void N1001Click();                                                  // tray menu: volume 100
  void N9Click();                                                     // tray menu: show the main window
  void N10Click();                                                    // tray menu: about
  void N8Click();                                                     // tray menu: exit

  // Plays a station chosen in the stations window, as a channel list's row plays, with
  // the user agent and referrer its server wants when it names them.
  void playStation(const StationChoice& station);
  StationsWindow* stationsWindow() const { return stationsWindow_; }
  // The start-up channel as the record of what plays names it: by its row in the lists
  // where it is one, else by its locator alone (the favourites may name it later).
  StationChoice startupStation(const QString& locator) const;
  void nameFromFavourites(const StationChoice& station);
  // Finds the built-in radio and TV rows whose own addresses fail in the directories.
  DirectoryFallback* directoryFallback() const { return fallback_; }
  // What follows the error in the ticker and the tray hint when a failed row's
  // station is not in the directory.
  static const QString kCatalogueHint;

 Q_SIGNALS:
  // The stations window was made, on its first showing: pages wired in app/ join it.
  void stationsWindowMade(StationsWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  int snapDistance() const override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMenus();
  void buildVideoGroup();
  void buildControlsStrip();
  void buildChannelPanel();
  void buildAdvertFrame();
  void wireHandlers();
  void fitReadOut();
  void tickOnlyWhenSeen();
  void catchUpBlankTicks();
  void selectChannel(QComboBox* list, const ChannelList& rows);
  void followRow(QComboBox* list, const ChannelList& rows, bool tv);
  void showCatalogueHint(const QString& failedUrl);

  const Catalogue& catalogue_;
  FormStyle formStyle_ = FormStyle::fsNormal;
  StationsWindow* stationsWindow_ = nullptr;  // made when first asked for
  DirectoryFallback* fallback_;
  TickerLabel* ticker_;       // sLabel4, as what it is
  QElapsedTimer blankSince_;  // seen with an empty status: since when the ticker has not ticked
};

extern TForm1* Form1;
