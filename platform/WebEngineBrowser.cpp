/*
 * Hosts a QWebEngineView as a child that covers the whole component. The constructor turns off
 * focus, the context menu, scroll bars, file and remote access from local content, and windows
 * opened by scripts.
 */
#include "platform/WebEngineBrowser.h"

#include <QResizeEvent>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/Error.h"

WebEngineBrowser::WebEngineBrowser(QWidget* parent) : WebBrowser(parent), view_(new QWebEngineView(this)) {
  setFocusPolicy(Qt::NoFocus);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  QWebEngineSettings* settings = view_->settings();
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

void WebEngineBrowser::Navigate(const QString& url) {
  const QUrl address(url, QUrl::StrictMode);
  // Only strictly parsed, absolute addresses reach the view; any other address throws before the
  // view changes.
  if (!address.isValid() || address.isRelative()) throw KveloraError(QStringLiteral("Invalid address: ") + url);
  view_->load(address);
}

void WebEngineBrowser::resizeEvent(QResizeEvent* event) {
  // The view is not in a layout, so each resize sets it to the component's full area.
  view_->setGeometry(QRect(QPoint(0, 0), event->size()));
  WebBrowser::resizeEvent(event);
}
