/*
 * Gives pictures of Form1's sGroupBox1 strip, and the ticker's left edge tick by tick. drawn()
 * grabs the strip from the window's own rendering, and onScreen() reads the same rectangle back
 * from the X server. reference() places a temporary label that copies sLabel4's text, font,
 * palette and size at a chosen left, hides the strip's other direct children and calls drawn().
 * largestDifference() compares any two of these pictures channel by channel. Every function except
 * largestDifference reads Form1, which must exist.
 */
#include "support/TickerStrip.h"

#include <xcb/xcb.h>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "windows/Unit1.h"

namespace tickerstrip {

// The ticker moves one pixel left per tick and wraps to Form1's width once its right edge passes
// 0: left -50 with width 50 becomes -51, and -51+50 = -1 < 0, so left becomes Form1->Width().
int nextLeft(int left, int width) {
  --left;
  if (left + width < 0) left = Form1->Width();
  return left;
}

int largestDifference(const QImage& a, const QImage& b) {
  // Channel differences lie in 0..255, so 256 exceeds any tolerance a caller can set.
  if (a.size() != b.size()) return 256;
  // Both pictures are converted to ARGB32 so that each scanline can be read as QRgb values
  // whatever the source format was; alpha is not compared.
  const QImage p = a.convertToFormat(QImage::Format_ARGB32);
  const QImage q = b.convertToFormat(QImage::Format_ARGB32);
  int largest = 0;
  for (int y = 0; y < p.height(); ++y) {
    const auto* lineP = reinterpret_cast<const QRgb*>(p.constScanLine(y));
    const auto* lineQ = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < p.width(); ++x) {
      largest = std::max({largest, std::abs(qRed(lineP[x]) - qRed(lineQ[x])),
                          std::abs(qGreen(lineP[x]) - qGreen(lineQ[x])), std::abs(qBlue(lineP[x]) - qBlue(lineQ[x]))});
    }
  }
  return largest;
}

QImage drawn() {
  // The group box's top-left in Form1's coordinates, so the grab covers exactly the strip.
  const QRect area(Form1->sGroupBox1->mapTo(Form1, QPoint(0, 0)), Form1->sGroupBox1->size());
  return Form1->grab(area).toImage();
}

QImage onScreen() {
  // Read from the X server itself: Qt's own grab of a Qt window gives its backing store.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return {};
  xcb_connection_t* connection = x11->connection();
  const QPoint at = Form1->sGroupBox1->mapTo(Form1, QPoint(0, 0));
  const QSize size = Form1->sGroupBox1->size();
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(Form1->windowHandle()->winId()),
                    std::int16_t(at.x()), std::int16_t(at.y()), std::uint16_t(size.width()),
                    std::uint16_t(size.height()), ~0u),
      nullptr);
  if (!reply) return {};
  QImage image;
  // Only depth 24 with four bytes per pixel is read, as RGB32; any other layout leaves the picture
  // null.
  if (reply->depth == 24 && xcb_get_image_data_length(reply) == size.width() * size.height() * 4) {
    // copy() detaches the picture from the reply's memory, which is freed just below.
    image = QImage(xcb_get_image_data(reply), size.width(), size.height(), QImage::Format_RGB32).copy();
  }
  // An xcb reply is allocated by the library and released with free.
  std::free(reply);
  return image;
}

QImage reference(int left) {
  QLabel label(Form1->sGroupBox1);
  label.setText(Form1->sLabel4->text());
  label.setFont(Form1->sLabel4->font());
  label.setPalette(Form1->sLabel4->palette());
  label.setGeometry(left, Form1->sLabel4->y(), Form1->sLabel4->width(), Form1->sLabel4->height());
  // A label with empty text stays hidden, so the reference is the bare strip.
  label.setVisible(!label.text().isEmpty());
  // Only the reference on the bare strip: the ticker and whatever it draws with are put away.
  QList<QWidget*> putAway;
  for (QWidget* child : Form1->sGroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Only children that are shown now are collected, so exactly these are shown again afterwards
    // and children that were already hidden stay hidden.
    if (child != &label && !child->isHidden()) putAway.append(child);
  }
  for (QWidget* child : putAway) child->hide();
  QImage picture = drawn();
  for (QWidget* child : putAway) child->show();
  return picture;
}

}  // namespace tickerstrip
