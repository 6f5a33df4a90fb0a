#include "windows/Unit3.h"

#include "platform/Controls.h"

TForm3* Form3 = nullptr;

TForm3::TForm3()
    : Form(Design{QStringLiteral("Про програму..."), QSize(359, 337), QPoint(807, 121), Form::Frame::Single, false, QColor()}) {
  setFont(fonts::msSansSerif8());
}
