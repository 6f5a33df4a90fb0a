// The settings window's event handlers and the place that wires events to them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QShowEvent>
#include <QSlider>

#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/Services.h"
#include "platform/Wire.h"
#include "settings/IniFile.h"
#include "settings/Keys.h"
#include "skins/SkinManager.h"
#include "skins/SkinTable.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"

namespace {

using namespace marksettings;

}  // namespace

void TForm2::wireHandlers() {
  wire(sTrackBar1, &QSlider::valueChanged, this, &TForm2::sTrackBar1Change);
  wire(sBitBtn1, &QPushButton::clicked, this, &TForm2::sBitBtn1Click);
  wire(sBitBtn2, &QPushButton::clicked, this, &TForm2::sBitBtn2Click);
}

void TForm2::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // Only the window's own change from hidden to shown, not the desktop's redisplay.
  if (!event->spontaneous()) runHandler([this] { FormShow(); });
}

// Loads the three marks, each defaulting to its box's current state.
void TForm2::FormShow() {
  const TIniFile ini = marksettings::file();
  sCheckBox1->setChecked(ini.ReadBool(kMarksSection, kStayOnTopKey, sCheckBox1->isChecked()));
  sCheckBox2->setChecked(ini.ReadBool(kMarksSection, kTrayKey, sCheckBox2->isChecked()));
  sCheckBox3->setChecked(ini.ReadBool(kMarksSection, kSnapKey, sCheckBox3->isChecked()));
}

void TForm2::sTrackBar1Change() {
  const int position = sTrackBar1->value();
  sLabel1->setText(QString::number(position));
  sLabel1->adjustSize();
  Form1->setAlphaBlendValue(position);
}

// "Зберегти": applies every option from its control, then closes.
void TForm2::sBitBtn1Click() {
  Form1->setFormStyle(sCheckBox1->isChecked() ? TForm1::FormStyle::fsStayOnTop : TForm1::FormStyle::fsNormal);
  Form1->CoolTrayIcon1->setMinimizeToTray(sCheckBox2->isChecked());
  // The skin list's rows 1 to 4 are the table's skins; row 0 is blank and sets nothing.
  const int row = sComboBox1->currentIndex();
  if (row >= 1 && row <= int(skins::table().size())) Form1->sSkinManager1->setSkinName(skins::table()[row - 1].name);
  Form1->SnapBuffer = sCheckBox3->isChecked() ? 100 : 0;
  Close();
}

// "Відмінити": only closes.
void TForm2::sBitBtn2Click() { Close(); }

// Saves the three marks; a refused write keeps the window open.
void TForm2::FormClose() {
  const TIniFile ini = marksettings::file();
  ini.WriteBool(kMarksSection, kStayOnTopKey, sCheckBox1->isChecked());
  ini.WriteBool(kMarksSection, kTrayKey, sCheckBox2->isChecked());
  ini.WriteBool(kMarksSection, kSnapKey, sCheckBox3->isChecked());
}
