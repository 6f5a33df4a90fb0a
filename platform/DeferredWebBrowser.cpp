/*
 * Keeps each component's page request while the start is held and queues the component once.
 * releaseStart drains that queue and makes each real browser, or a placeholder if the maker fails.
 * Geometry and unavailable text are then forwarded to whichever child exists.
 */
#include "platform/DeferredWebBrowser.h"

#include <QList>
#include <QMoveEvent>
#include <QResizeEvent>

#include <utility>

#include "platform/Log.h"
#include "platform/PagePlaceholder.h"
#include "platform/WebAddress.h"

namespace {

// Set by holdStart and cleared by releaseStart; while true, Navigate only records its address.
bool startHeld = false;

// Components that were asked for a page while the start was held.
QList<DeferredWebBrowser*>& waiting() {
  static QList<DeferredWebBrowser*> components;
  return components;
}

}  // namespace

void DeferredWebBrowser::holdStart() { startHeld = true; }

void DeferredWebBrowser::releaseStart() {
  if (!startHeld) return;
  startHeld = false;
  // The exchange empties the shared list before any component is made, so the loop walks its own
  // copy.
  for (DeferredWebBrowser* component : std::exchange(waiting(), {})) component->makeReal();
}

DeferredWebBrowser::DeferredWebBrowser(QWidget* parent, Maker maker) : WebBrowser(parent), maker_(std::move(maker)) {
  setFocusPolicy(Qt::NoFocus);
}

// A destroyed component leaves the queue, so releaseStart never reaches it.
DeferredWebBrowser::~DeferredWebBrowser() { waiting().removeOne(this); }

void DeferredWebBrowser::Navigate(const QString& url) {
  webAddressOf(url);  // throws for an address no browser may load, held or not
  if (real_) {
    real_->Navigate(url);
    return;
  }
  pending_ = url;
  if (startHeld) {
    // Several Navigates while held queue the component once; pending_ keeps only the last address.
    if (!waiting().contains(this)) waiting().append(this);
    return;
  }
  makeReal();
}

void DeferredWebBrowser::makeReal() {
  // There is one attempt per component: after a failure the placeholder stays, and later Navigates
  // only fill pending_.
  if (real_ || placeholder_) return;
  QString error;
  real_ = maker_(this, &error);
  if (!real_) {
    // This is shared by all components, so only the first failure's reason is logged.
    static bool told = false;
    if (!std::exchange(told, true)) qCWarning(webLog, "web pages cannot be shown: %s", qUtf8Printable(error));
    placeholder_ = new PagePlaceholder(this);
    placeholder_->setText(unavailableText());
    placeholder_->setGeometry(rect());
    placeholder_->show();
    return;
  }
  real_->setUnavailableText(unavailableText());
  real_->setGeometry(rect());
  real_->show();
  if (!pending_.isEmpty()) real_->Navigate(std::exchange(pending_, QString()));
}

void DeferredWebBrowser::resizeEvent(QResizeEvent* event) {
  WebBrowser::resizeEvent(event);
  if (real_) real_->setGeometry(rect());
  if (placeholder_) placeholder_->setGeometry(rect());
}

// A placeholder centres its text in the part its ancestors leave visible, which a move changes.
void DeferredWebBrowser::moveEvent(QMoveEvent* event) {
  WebBrowser::moveEvent(event);
  for (PagePlaceholder* shown : findChildren<PagePlaceholder*>()) shown->update();
}

void DeferredWebBrowser::unavailableTextChanged() {
  if (real_) real_->setUnavailableText(unavailableText());
  if (placeholder_) placeholder_->setText(unavailableText());
}
