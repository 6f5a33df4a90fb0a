#pragma once
// Reading a skin's colours off a picture of what the program drew.
#include <QColor>

struct SkinLook;

// Whether a colour read across a title bar's middle lies among the colours of its
// gradient's stops (active or inactive), give or take a rounding step.
bool inTitleGradient(const QColor& colour, const SkinLook& look);
