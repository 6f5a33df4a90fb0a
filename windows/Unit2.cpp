#include "windows/Unit2.h"

#include "platform/Controls.h"

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : Form(Design{QStringLiteral("Налаштування"), QSize(385, 432), QPoint(821, 273), Form::Frame::Single, false, QColor()}) {
  setFont(fonts::msSansSerif8());
}
