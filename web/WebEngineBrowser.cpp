#include "web/WebEngineBrowser.h"

#include <QCoreApplication>
#include <QList>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <algorithm>
#include <utility>

#include "platform/NetworkPolicy.h"
#include "platform/PagePlaceholder.h"
#include "platform/WebAddress.h"
#include "web/RendererMemoryWatch.h"
#include "web/ScriptAddressGuard.h"

namespace {

// Schemes a page may fetch from: the web, and what the page builds in its own memory.
bool isFetchableScheme(const QString& scheme) {
  return isWebScheme(scheme) || scheme == QLatin1String("ws") || scheme == QLatin1String("wss") ||
         scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

// Blocks every request for a local file, a compiled-in resource or any other
// non-web scheme, whatever asked for it.
class WebOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!isFetchableScheme(info.requestUrl().scheme())) info.block(true);
  }
};

// One private profile for every view: cookies, cache and storage stay in memory
// and go with the program; downloads are refused.
QWebEngineProfile* privateProfile() {
  static QWebEngineProfile* profile = [] {
    auto* p = new QWebEngineProfile(QCoreApplication::instance());  // no storage name: off the record
    p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    p->setHttpCacheMaximumSize(8 * 1024 * 1024);  // the advert and a channel page need little
    p->setUrlRequestInterceptor(new WebOnlyInterceptor(p));
    webguard::refuseScriptAddresses(p);
    p->setSpellCheckEnabled(false);
    // Sites see the program's name beside the engine's own.
    p->setHttpUserAgent(p->httpUserAgent() + QLatin1Char(' ') + QString::fromLatin1(network::userAgent()));
    QObject::connect(p, &QWebEngineProfile::downloadRequested, p,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return p;
  }();
  return profile;
}

// A page that opens no windows, shows no dialogs, picks no files and leaves
// frames only for web addresses.
class ConfinedPage : public QWebEnginePage {
 public:
  explicit ConfinedPage(QObject* parent) : QWebEnginePage(privateProfile(), parent) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
      setFeaturePermission(origin, feature, PermissionDeniedByUser);
    });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
  }

 protected:
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    if (isWebScheme(url.scheme())) return true;
    // Frames may show blank or inline content, never a local file.
    return !isMainFrame && (url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data"));
  }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
};

void confine(QWebEngineSettings* settings) {
  settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);  // no icon is shown anywhere
  // A page that fails leaves the view as it was; the placeholder covers it.
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  // A channel page plays as soon as it is shown, as a player does.
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  // mailto: and other schemes never start a program of the desktop.
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

}  // namespace

namespace {

// Every view that exists, to find which shared a renderer that ended.
QList<WebEngineBrowser*>& everyView() {
  static QList<WebEngineBrowser*> views;
  return views;
}

quint64 lastLoadOrder = 0;

}  // namespace

WebEngineBrowser::WebEngineBrowser(QWidget* parent) : WebBrowser(parent) {
  setFocusPolicy(Qt::NoFocus);
  answerTimer_.setSingleShot(true);
  answerTimer_.setInterval(kAnswerTimeoutMs);
  connect(&answerTimer_, &QTimer::timeout, this, &WebEngineBrowser::answerTimedOut);
  reloadTimer_.setSingleShot(true);
  connect(&reloadTimer_, &QTimer::timeout, this, &WebEngineBrowser::reloadAfterEnd);
  everyView().append(this);
}

WebEngineBrowser::~WebEngineBrowser() { everyView().removeOne(this); }

QWebEngineView* WebEngineBrowser::view() {
  if (!view_) {
    view_ = new QWebEngineView(this);
    view_->setPage(new ConfinedPage(view_));
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    confine(view_->settings());
    view_->setGeometry(rect());
    view_->show();
    memoryWatch_ = new RendererMemoryWatch(view_->page(), this);
    QWebEnginePage* page = view_->page();
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::loadingChanged);
    // A document has begun to arrive once its address is committed or its progress
    // passes what Chromium reports while it still waits for the server.
    connect(page, &QWebEnginePage::urlChanged, this, [this] { documentArrived_ = true; });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
      if (percent > 10) documentArrived_ = true;
    });
    // The renderer a page runs in is known once its load is under way (Qt WebEngine
    // 6.4 does not always report it by itself); it is kept after the renderer ends.
    const auto noteRenderer = [this, page] {
      if (page->renderProcessPid() > 0) rendererPid_ = page->renderProcessPid();
    };
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, noteRenderer);
    connect(page, &QWebEnginePage::loadStarted, this, noteRenderer);
    connect(page, &QWebEnginePage::loadProgress, this, noteRenderer);
    connect(page, &QWebEnginePage::loadFinished, this, noteRenderer);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &WebEngineBrowser::rendererEnded);
    if (placeholder_) placeholder_->raise();
  }
  return view_;
}

bool WebEngineBrowser::showsPlaceholder() const { return placeholder_ && !placeholder_->isHidden(); }

void WebEngineBrowser::Navigate(const QString& url) {
  pending_ = webAddressOf(url);
  reloadTimer_.stop();  // what is asked for now replaces any reload of the old page
  endsInARow_ = 0;
  loadPending();
}

void WebEngineBrowser::loadPending() {
  if (pending_.isEmpty()) return;
  QWebEngineView* web = view();
  documentArrived_ = false;
  answerTimer_.start();
  address_ = std::exchange(pending_, QUrl());
  loadOrder_ = ++lastLoadOrder;
  web->load(address_);
}

// The page's renderer ended, and with it every page that ran there. The view whose
// load began last among them caused it; the others load their pages again soon.
void WebEngineBrowser::rendererEnded() {
  answerTimer_.stop();
  showPlaceholder();
  if (address_.isEmpty()) return;
  // A view whose renderer is not known yet had a load under way: with one renderer
  // for all views, it ran in this one.
  const auto sharedAndLater = [this](const WebEngineBrowser* other) {
    const bool shared = other->rendererPid_ == rendererPid_ || rendererPid_ <= 0 || other->rendererPid_ <= 0;
    return other != this && other->loadOrder_ > loadOrder_ && shared;
  };
  const bool causedIt = std::none_of(everyView().cbegin(), everyView().cend(), sharedAndLater);
  if (causedIt) {
    reloadTimer_.setInterval(ownReloadPauseMs_ << std::min(endsInARow_, 4));
    ++endsInARow_;
  } else {
    reloadTimer_.setInterval(reloadPauseMs_);
  }
  reloadTimer_.start();
}

void WebEngineBrowser::reloadAfterEnd() {
  if (pending_.isEmpty() && !address_.isEmpty()) {
    pending_ = address_;
    loadPending();
  }
}

void WebEngineBrowser::loadingChanged(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus: break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      answerTimer_.stop();
      if (placeholder_) placeholder_->hide();
      break;
    case QWebEngineLoadingInfo::LoadFailedStatus:  // network errors and HTTP error statuses alike
      answerTimer_.stop();
      showPlaceholder();
      break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:  // stopped on purpose: what shows stays
      break;
  }
}

// No answer in time: a page that has begun to come may go on loading its parts; a
// server that never answered is given up.
void WebEngineBrowser::answerTimedOut() {
  if (!view_ || documentArrived_) return;
  view_->page()->triggerAction(QWebEnginePage::Stop);
  showPlaceholder();
}

void WebEngineBrowser::showPlaceholder() {
  if (!placeholder_) {
    placeholder_ = new PagePlaceholder(this);
    placeholder_->setText(unavailableText());
    placeholder_->setGeometry(rect());
  }
  placeholder_->raise();
  placeholder_->show();
}

void WebEngineBrowser::unavailableTextChanged() {
  if (placeholder_) placeholder_->setText(unavailableText());
}

void WebEngineBrowser::resizeEvent(QResizeEvent* event) {
  const QRect area(QPoint(0, 0), event->size());
  if (view_) view_->setGeometry(area);
  if (placeholder_) placeholder_->setGeometry(area);
  WebBrowser::resizeEvent(event);
}

// The visible cut moves with the component: the text is centred again.
void WebEngineBrowser::moveEvent(QMoveEvent* event) {
  if (placeholder_) placeholder_->update();
  WebBrowser::moveEvent(event);
}
