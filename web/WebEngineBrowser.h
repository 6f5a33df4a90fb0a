#pragma once
// The web browser component on Qt WebEngine. The view fills the component, takes
// no keyboard focus and never shows scroll bars.
//
// Pages are held in, and get nothing from the program beyond showing themselves:
// they run in a private in-memory profile, cannot reach local files or other
// non-web schemes, cannot open windows, dialogs or external programs, are refused
// every permission and download, and have no channel to the program's objects.
//
// The web engine starts with the first view, and the view with the first load or
// the first call to view(). The program makes these components only after its first
// paint, from the web module (DeferredWebBrowser), so the player and the first paint
// never wait for the web engine or its libraries.
//
// When the site cannot give the page (no network, an unknown host, a refused
// connection, no answer within kAnswerTimeoutMs, an HTTP error status) or the
// page's renderer ends, a PagePlaceholder covers the view instead of any error
// page. It stays through the next Navigate until a page has loaded; a page that
// loads never shows it. Chromium's own error pages are off.
//
// All views share one renderer process, so a renderer ended for one page (by its
// memory watch, or by a crash) takes every view's page. The view whose load began
// last is held to have caused it. Every other view in that renderer loads its page
// again after kReloadPauseMs, so the advert frame does not stay blank for the elite
// window's page. The view that caused it keeps the placeholder until its next
// Navigate, or until it tries its page again after kOwnReloadPauseMs, a pause that
// doubles with each end in a row (up to 16 times), so a page that always grows past
// the limit costs little. A view that loads again is then the last to have begun:
// if the renderer ends once more, it is held to have caused it.
// GUI thread only.
#include <QTimer>
#include <QUrl>

#include "platform/WebBrowser.h"

class PagePlaceholder;
class QWebEngineLoadingInfo;
class QWebEngineView;
class RendererMemoryWatch;

class WebEngineBrowser : public WebBrowser {
  Q_OBJECT
 public:
  explicit WebEngineBrowser(QWidget* parent = nullptr);
  ~WebEngineBrowser() override;
  // Loads an http or https address; any other address throws KveloraError.
  void Navigate(const QString& url) override;
  QWebEngineView* view();  // created on first use
  bool hasView() const { return view_ != nullptr; }
  RendererMemoryWatch* memoryWatch() {
    view();
    return memoryWatch_;
  }

  // How long a site may take to start answering before it counts as unreachable.
  static constexpr int kAnswerTimeoutMs = 10000;
  // How long a view whose renderer was ended for another view's page waits before loading its page again.
  static constexpr int kReloadPauseMs = 1000;
  // How long a view whose own page ended its renderer waits before trying that page again, the first time.
  static constexpr int kOwnReloadPauseMs = 30000;
  // Shorter pauses, for tests.
  void setReloadPauses(int otherViewMs, int ownPageMs) {
    reloadPauseMs_ = otherViewMs;
    ownReloadPauseMs_ = ownPageMs;
  }
  // True while the placeholder covers the view.
  bool showsPlaceholder() const;
  PagePlaceholder* placeholder() const { return placeholder_; }  // null until first needed

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void unavailableTextChanged() override;

 private:
  void loadPending();
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void answerTimedOut();
  void showPlaceholder();
  void rendererEnded();
  void reloadAfterEnd();

  QWebEngineView* view_ = nullptr;
  RendererMemoryWatch* memoryWatch_ = nullptr;
  PagePlaceholder* placeholder_ = nullptr;
  QUrl pending_;
  QUrl address_;            // what the view last loaded, to load again after its renderer ended
  quint64 loadOrder_ = 0;   // when the view's last load began, in the order of all views' loads
  qint64 rendererPid_ = 0;  // the renderer the page last ran in, kept after it ends
  QTimer reloadTimer_;      // runs from a renderer's end until the page is loaded again
  int endsInARow_ = 0;      // ends of the renderer this view's page caused since its last Navigate
  int reloadPauseMs_ = kReloadPauseMs;
  int ownReloadPauseMs_ = kOwnReloadPauseMs;
  QTimer answerTimer_;            // runs from a load until it ends; a load with no document by then is given up
  bool documentArrived_ = false;  // the current load's page has started to come
};
