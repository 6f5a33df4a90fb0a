#include "platform/X11Row.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Whether a window of this depth and visual takes an ARGB32 QImage's bytes as its
// pixels: 32 bits a pixel, least significant byte first, red, green and blue where
// QImage keeps them.
bool takesImageBytes(xcb_connection_t* connection, std::uint8_t depth, xcb_visualid_t visual) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool format = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth) format = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
  }
  if (!format) return false;
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem; xcb_depth_next(&depths)) {
      for (auto type = xcb_depth_visuals_iterator(depths.data); type.rem; xcb_visualtype_next(&type)) {
        if (type.data->visual_id != visual) continue;
        return (type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                type.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
               type.data->red_mask == 0xff0000 && type.data->green_mask == 0xff00 && type.data->blue_mask == 0xff;
      }
    }
  }
  return false;
}

// Whether a widget stacked above the row or above one of its parents, inside its
// window, covers part of it: a fade laid over the window, say, which Qt paints
// through but a drawing straight into the window would not.
bool coveredFromAbove(const QWidget* row) {
  QRect area = row->geometry();  // in the parent's coordinates at each step up
  for (const QWidget* widget = row; !widget->isWindow(); widget = widget->parentWidget()) {
    const QObjectList& siblings = widget->parentWidget()->children();
    for (qsizetype at = siblings.indexOf(widget) + 1; at < siblings.size(); ++at) {
      const auto* above = qobject_cast<const QWidget*>(siblings.at(at));
      if (above && !above->isWindow() && !above->isHidden() && above->geometry().intersects(area)) return true;
    }
    if (!widget->parentWidget()->isWindow()) area.translate(widget->parentWidget()->pos());
  }
  return false;
}

}  // namespace

X11Row::X11Row(QWidget* row) : row_(row) {}

X11Row::~X11Row() { release(); }

bool X11Row::usable() {
  if (!row_->isVisible() || row_->devicePixelRatioF() != 1.0) return false;
  // The window as it is now: changing a window's flags can make its X window anew
  // under the same QWindow, and only the QWindow knows the new one.
  const QWindow* handle = row_->window()->windowHandle();
  if (!handle || !handle->handle() || !handle->isExposed()) return false;
  // In plain sight: looked at afresh when asked to and every few calls between.
  if (++sinceSightCheck_ >= kSightCheckEvery) {
    inSight_ = row_->visibleRegion() == QRegion(row_->rect()) && !coveredFromAbove(row_);
    sinceSightCheck_ = 0;
  }
  if (!inSight_) return false;
  if (row_->width() < 2 || row_->width() > 4096 || row_->height() > 256) return false;  // one request each
  const auto window = std::uint32_t(handle->winId());
  if (window != window_ && !prepare(window)) return false;
  return windowFits_;
}

// Learns whether the window takes QImage's bytes, and makes the graphics context
// and the server-side picture for it (once per window: two replies awaited).
bool X11Row::prepare(std::uint32_t window) {
  release();
  window_ = window;
  connection_ = x11Connection();
  if (!connection_) return false;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  windowFits_ = geometry && attributes && takesImageBytes(connection_, geometry->depth, attributes->visual);
  std::free(geometry);
  std::free(attributes);
  if (!windowFits_) return false;
  gc_ = xcb_generate_id(connection_);
  const std::uint32_t noExposureEvents = 0;  // a copy's hidden source is not reported back
  xcb_create_gc(connection_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposureEvents);
  return true;
}

void X11Row::release() {
  if (connection_ && x11Connection() == connection_) {
    if (pixmap_) xcb_free_pixmap(connection_, pixmap_);
    if (gc_) xcb_free_gc(connection_, gc_);
  }
  pixmap_ = gc_ = window_ = 0;
  pixmapWidth_ = pixmapHeight_ = 0;
  windowFits_ = held_ = false;
}

void X11Row::put(std::uint32_t drawable, const QImage& image, int x, int y) {
  xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, std::uint16_t(image.width()),
                std::uint16_t(image.height()), std::int16_t(x), std::int16_t(y), 0, 24,
                std::uint32_t(image.bytesPerLine() * image.height()), image.constBits());
}

void X11Row::show() {
  const QPoint at = row_->mapTo(row_->window(), QPoint(0, 0));
  xcb_copy_area(connection_, pixmap_, window_, gc_, 0, 0, std::int16_t(at.x()), std::int16_t(at.y()),
                std::uint16_t(pixmapWidth_), std::uint16_t(pixmapHeight_));
  xcb_flush(connection_);
}

void X11Row::draw(const QImage& image) {
  if (image.width() != pixmapWidth_ || image.height() != pixmapHeight_) {
    if (pixmap_) xcb_free_pixmap(connection_, pixmap_);
    pixmap_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 24, pixmap_, window_, std::uint16_t(image.width()), std::uint16_t(image.height()));
    pixmapWidth_ = image.width();
    pixmapHeight_ = image.height();
  }
  put(pixmap_, image, 0, 0);
  held_ = true;
  show();
}

void X11Row::scrollLeft(int from, int to) {
  xcb_copy_area(connection_, pixmap_, pixmap_, gc_, std::int16_t(from + 1), 0, std::int16_t(from), 0,
                std::uint16_t(to - from - 1), std::uint16_t(pixmapHeight_));
}

void X11Row::putColumns(const QImage& columns, int x) { put(pixmap_, columns, x, 0); }
