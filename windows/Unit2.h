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
  QTabWidget* sPageControl1;  // the two tabs
  QWidget* sTabSheet1;        // tab "Інтерфейс"
  QWidget* sTabSheet2;        // tab "Управління"
  QGroupBox* sGroupBox1;      // "Скін"
  QGroupBox* sGroupBox3;      // "Прозорість"
  QGroupBox* sGroupBox4;      // the buttons' group
  QComboBox* sComboBox1;      // skin list
  QSlider* sTrackBar1;        // main window's opacity
  QLabel* sLabel1;            // opacity read-out
  QCheckBox* sCheckBox3;      // snap to the screen's edges
  QCheckBox* sCheckBox2;      // minimise to the tray
  QCheckBox* sCheckBox1;      // stay on top
  TImage* Image1;             // logo
  QLabel* Label1;             // warning: saving may break the stream
  TsBitBtn* sBitBtn1;         // "Зберегти": apply and close
  TsBitBtn* sBitBtn2;         // "Відмінити": close

  // Handlers.
  void FormShow();            // load the check marks
  void sTrackBar1Change();    // opacity slider moved
  void sBitBtn1Click();       // apply the options and close
  void sBitBtn2Click();       // close
  void FormClose() override;  // store the check marks

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildInterfaceTab();
  void buildControlTab();
  void buildButtonsGroup();
  void wireHandlers();
};

extern TForm2* Form2;
