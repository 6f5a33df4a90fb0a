#pragma once
// Whether a label's text shows whole in its box with the font it is drawn in:
// every line as wide as the box at most, and all lines as tall as the box at most.
#include <QString>

class QLabel;

// Empty when the text fits; otherwise what sticks out, for the failure message.
QString textOverflow(const QLabel* label);
