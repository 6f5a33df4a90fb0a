#pragma once
// The about window.
#include "platform/Form.h"

class TForm3 : public Form {
  Q_OBJECT
 public:
  TForm3();
};

extern TForm3* Form3;
