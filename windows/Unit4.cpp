#include "windows/Unit4.h"

#include "platform/Controls.h"

TForm4* Form4 = nullptr;

TForm4::TForm4()
    : Form(Design{QStringLiteral("Елітні телеканали"), QSize(465, 479), QPoint(658, 107), Form::Frame::Dialog, false, QColor()}) {
  setFont(fonts::msSansSerif8());
}
