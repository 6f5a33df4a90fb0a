#pragma once
// What a screen reader (over AT-SPI, as Orca reads it) and the keyboard get of the
// program's own controls:
//  - a control with no name of its own is named by its tooltip's words (the picture
//    buttons, the volume slider);
//  - a picture that acts as a button or a link reads as one, with a press action;
//  - the buttons a skinned title bar draws are in the tree, named, with a press action.
// GUI thread only.
class QWidget;

namespace accessibility {

// Registers the program's own accessible interfaces; call once, before the first window.
void install();

// Names every control under `root` that has no accessible name by its tooltip.
void nameFromToolTips(QWidget* root);

}  // namespace accessibility
