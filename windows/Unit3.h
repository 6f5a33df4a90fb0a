#pragma once
// The about window `TForm3`: the program's logo, a one-sentence description, and in
// a sunken box the version, the authors and their contact. It has no handlers; the
// main window's F1 and the tray menu's "Про програму" show it. GUI thread only.
#include "platform/Form.h"

class QLabel;
class QScrollArea;
class TImage;

class TForm3 : public Form {
  Q_OBJECT
 public:
  TForm3();

  // The three lines of sLabel2: the version, the authors, their contact.
  static QString creditText();

  // Components, under their design names.
  TImage* Image1;            // the program's logo
  QLabel* sLabel1;           // the two-line description of the program
  QLabel* sLabel3;           // the dashed rule under the description
  QScrollArea* sScrollBox1;  // the sunken box around the credits
  QLabel* sLabel2;           // the credits: version, authors, contact
  QLabel* sLabel4;           // the dashed rule at the bottom
};

extern TForm3* Form3;
