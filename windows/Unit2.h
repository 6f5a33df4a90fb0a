#pragma once
// The settings window `TForm2`: the skin list and the transparency slider on the
// "Інтерфейс" tab, the three option boxes on the "Управління" tab, and the buttons
// that apply the options to the main window or only close. The boxes' marks are
// kept in sett2.ini; the transparency acts at once and is not kept.
#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class QTabWidget;
class QWidget;
class TImage;
class TsBitBtn;

class TForm2 : public Form {
  Q_OBJECT
 public:
  TForm2();

  // Components, under their design names.
  QTabWidget* sPageControl1;
  QWidget *sTabSheet1, *sTabSheet2;
  QGroupBox *sGroupBox1, *sGroupBox3, *sGroupBox4;
  QComboBox* sComboBox1;
  QSlider* sTrackBar1;
  QLabel* sLabel1;
  QCheckBox *sCheckBox3, *sCheckBox2, *sCheckBox1;
  TImage* Image1;
  QLabel* Label1;
  TsBitBtn *sBitBtn1, *sBitBtn2;

  // Handlers.
  void FormShow();
  void sTrackBar1Change();
  void sBitBtn1Click();
  void sBitBtn2Click();
  void FormClose() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildInterfaceTab();
  void buildControlTab();
  void buildButtonsGroup();
  void wireHandlers();
};

extern TForm2* Form2;
