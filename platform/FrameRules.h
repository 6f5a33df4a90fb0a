#pragma once
// How a window's own frame behaves when a skin draws it, in every skin: part of
// each window's design, and read by the title bar (platform/TitleBar.h).
#include <Qt>

// The defaults are the standard rules.
struct FrameRules {
  Qt::Alignment captionAlignment = Qt::AlignHCenter;
  bool showAppIcon = true;
  bool outlineMove = false;    // a drag moves an outline; the window follows on release
  bool screenSnap = true;      // snaps at ScreenSnap::kFrameDistance while moved
  bool useGlobalColor = true;  // the window's own colour becomes the skin's background
};
