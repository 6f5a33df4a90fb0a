#pragma once
// The settings window.
#include "platform/Form.h"

class TForm2 : public Form {
  Q_OBJECT
 public:
  TForm2();
};

extern TForm2* Form2;
