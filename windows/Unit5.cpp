#include "windows/Unit5.h"

#include "platform/Controls.h"

TForm5* Form5 = nullptr;

TForm5::TForm5()
    : Form(Design{QStringLiteral("Допомога проекту"), QSize(376, 314), QPoint(733, 123), Form::Frame::Dialog, false, QColor(Qt::white)}) {
  setFont(fonts::msSansSerif8());
}
