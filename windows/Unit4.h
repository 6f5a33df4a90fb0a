#pragma once
// The elite channels window.
#include "platform/Form.h"

class TForm4 : public Form {
  Q_OBJECT
 public:
  TForm4();
};

extern TForm4* Form4;
