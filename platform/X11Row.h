#pragma once
// A widget's row drawn straight into its window on X11, beside Qt's own painting.
// The row's picture is kept on the X server, so moving it by a pixel sends one
// column and two copies, with no reply awaited: Qt's backing store would repaint,
// then flush, and wait for the server before its next paint. Used only where the
// bytes can go as they are: an X11 window of 24 bits a pixel on a little-endian
// server, at a device pixel ratio of 1, the row in plain sight within its window.
// Elsewhere usable() is false and the caller paints through Qt. GUI thread only.
#include <QImage>
#include <QPoint>
#include <cstdint>

class QWidget;
struct xcb_connection_t;

class X11Row {
 public:
  explicit X11Row(QWidget* row);
  ~X11Row();
  X11Row(const X11Row&) = delete;
  X11Row& operator=(const X11Row&) = delete;

  // Whether the row can be drawn this way now. Whether the row is in plain sight
  // (no widget over it) is looked at every few calls, and at the next after
  // lookAgain().
  bool usable();
  void lookAgain() { sinceSightCheck_ = kSightCheckEvery; }
  // Whether the server holds the row's picture as it was last drawn here.
  bool holds() const { return held_; }
  // Draws `image` (the row's size, ARGB32 premultiplied, opaque) as the row and
  // keeps it as the row's picture.
  void draw(const QImage& image);
  // Changes the held picture: columns [from + 1, to) move one pixel to the left;
  // `columns` (the row's height) replace those from x on. Shown by show().
  void scrollLeft(int from, int to);
  void putColumns(const QImage& columns, int x);
  // Draws the row from the held picture.
  void show();
  // Forgets the held picture: Qt has painted the row since.
  void forget() { held_ = false; }

 private:
  bool prepare(std::uint32_t window);
  void release();
  void put(std::uint32_t drawable, const QImage& image, int x, int y);

  QWidget* row_;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t window_ = 0;  // the window the resources below were made for
  std::uint32_t gc_ = 0;
  std::uint32_t pixmap_ = 0;
  int pixmapWidth_ = 0, pixmapHeight_ = 0;
  bool windowFits_ = false;  // the window's depth and pixel layout take QImage's bytes as they are
  bool held_ = false;
  static constexpr int kSightCheckEvery = 4;  // a quarter of the calls: each 64 ms while a ticker runs
  int sinceSightCheck_ = kSightCheckEvery;
  bool inSight_ = false;
};
