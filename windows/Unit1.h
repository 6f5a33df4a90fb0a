#pragma once
// The main window `TForm1`: the player with its status strip, the transport and
// volume controls, the channel panel, the advert frame, the main menu and the tray
// menu. Each handler is a method under its event's name doing exactly its steps.
#include <QIcon>
#include <QList>

#include "catalogue/Catalogue.h"
#include "platform/Form.h"

class MediaPlayer;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QTimer;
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
  QMenuBar* MainMenu1;
  QMenu* N11;
  QAction *N1, *N2, *N5, *N6, *N4, *N3;
  QMenu* N7;
  QAction *skin1, *skin2, *skin3, *Dark1;
  QList<QIcon> ImageList1;
  QMenu* trayp;
  QAction *N14, *N15, *N17, *N101, *N201, *N601, *N801, *N1001, *N12, *N9, *N10, *N8;
  QMenu* N16;

  QGroupBox *sGroupBox2, *sGroupBox3, *sGroupBox4, *GroupBox1, *sGroupBox1;
  MediaPlayer* WMP;
  QLabel* sLabel4;
  TsBitBtn *sBitBtn1, *sBitBtn2, *sBitBtn3, *sBitBtn4, *sBitBtn8, *sBitBtn7;
  TImage *Image32, *Image34;
  QLabel *sLabel1, *sLabel2;
  QSlider* sTrackBar1;
  TImage* Label1;
  QLabel *sLabel8, *sLabel7, *sLabel3;
  QComboBox *sComboBox3, *sComboBox2, *sComboBox1;
  QPushButton* sButton1;
  WebBrowser* WebBrowser1;
  TCoolTrayIcon* CoolTrayIcon1;
  QTimer* Timer1;
  TsSkinManager* sSkinManager1;

  // Handlers.
  void FormCreate();
  void FormDestroy();
  void N1Click();
  void N4Click();
  void N5Click();
  void N3Click();
  void skin1Click();
  void skin2Click();
  void skin3Click();
  void Dark1Click();
  void sBitBtn8Click();
  void sBitBtn7Click();
  void Label1Click();
  void sBitBtn1Click();
  void WMPDoubleClick(short button, short shiftState, int x, int y);
  void sBitBtn2Click();
  void sBitBtn3Click();
  void sBitBtn4Click();
  void sTrackBar1Change();
  void Image32Click();
  void Image34Click();
  void WMPStatusChange();
  void Timer1Timer();
  void sComboBox3Change();
  void sComboBox2Change();
  void sComboBox1Change();
  void sButton1Click();
  void CoolTrayIcon1DblClick();
  void N14Click();
  void N15Click();
  void N17Click();
  void N101Click();
  void N201Click();
  void N601Click();
  void N801Click();
  void N1001Click();
  void N9Click();
  void N10Click();
  void N8Click();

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
  void selectChannel(QComboBox* list, const ChannelList& rows);

  const Catalogue& catalogue_;
  FormStyle formStyle_ = FormStyle::fsNormal;
};

extern TForm1* Form1;
