/*
 * A label that opens its URL through the shell on a left press, and switches font and palette role
 * as the mouse enters and leaves.
 */
#include "platform/WebLabel.h"

#include <QMouseEvent>
#include <QUrl>

#include "platform/Desktop.h"
#include "platform/Services.h"

TsWebLabel::TsWebLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  // Both fonts start as the label's current one, so hovering changes only the colour until
  // setFonts is called.
  setFonts(font(), font());
}

void TsWebLabel::setFonts(const QFont& normal, const QFont& hover) {
  normalFont_ = normal;
  hoverFont_ = hover;
  // Reapplies the current state, so new fonts show at once, even while the mouse is over the
  // label.
  showState(hovered_);
}

void TsWebLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  // Whether a program took the address is not reported to the user.
  if (!URL.isEmpty()) services().shell->open(QUrl(URL));
}

void TsWebLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  showState(true);
}

void TsWebLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  showState(false);
}

void TsWebLabel::showState(bool hovered) {
  hovered_ = hovered;
  setForegroundRole(hovered ? QPalette::LinkVisited : QPalette::Link);
  setFont(hovered ? hoverFont_ : normalFont_);
}
