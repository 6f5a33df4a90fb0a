// The main window's options that the settings window changes: the stay-on-top
// style, the opacity and the snap distance.
#include <algorithm>

#include "windows/Unit1.h"

void TForm1::setFormStyle(FormStyle style) {
  if (style == formStyle_) return;
  formStyle_ = style;
  // Changing the stay-on-top hint re-creates the native window and hides it; it
  // comes back where it was, in the state and at the opacity it had. The video is
  // painted into an ordinary widget, so the picture and the stream go on.
  const QPoint position = pos();
  const bool visible = isVisible();
  const Qt::WindowStates states = windowState();
  const qreal opacity = windowOpacity();
  setWindowFlag(Qt::WindowStaysOnTopHint, style == FormStyle::fsStayOnTop);
  move(position);
  setWindowOpacity(opacity);
  if (visible) {
    setWindowState(states);
    show();
  }
}

int TForm1::AlphaBlendValue() const { return qRound(windowOpacity() * 255); }

void TForm1::setAlphaBlendValue(int value) { setWindowOpacity(value / 255.0); }

// The frame snaps at its own distance in any case; SnapBuffer can only widen it.
int TForm1::snapDistance() const { return std::max(Form::snapDistance(), SnapBuffer); }
