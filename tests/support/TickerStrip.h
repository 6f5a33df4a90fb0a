#pragma once
// The main window's status strip as pictures, for the ticker's pixel tests: as the
// window draws it, as the X server shows it, and as a plain label standing where the
// ticker must stand would draw it.
#include <QImage>

namespace tickerstrip {

constexpr int kStartLeft = 16;  // where the ticker stands as built

// The ticker's left edge after one more tick, for a label of this width.
int nextLeft(int left, int width);
// The largest difference of one colour channel between two pictures of one size
// (256 when the sizes differ). Text drawn into a picture and copied may round a little.
int largestDifference(const QImage& a, const QImage& b);
// The strip as the window draws it, with everything under and over it.
QImage drawn();
// The strip as the X server shows it (a null picture when the display is not X11).
QImage onScreen();
// The strip a plain label of the ticker's text, font and colours draws at `left`.
QImage reference(int left);

}  // namespace tickerstrip
