#pragma once
// The web browser component the program's windows hold: it stands in for the real
// one (the web engine's, in a module of its own) until the program lets the web
// start, after its first paint. Until then a Navigate only records its address
// (an address that is not http or https still throws KveloraError at once); on
// releaseStart each component with an address makes its real browser, fills itself
// with it and hands it the last address and the unavailable text. A component asked
// for nothing yet makes its browser with its first Navigate after that.
//
// Should the real browser not be made (the web module cannot be loaded), the
// component shows the unavailable text in place of any page, as a site that cannot
// be reached does, and the reason goes to the log once. GUI thread only.
#include <QString>
#include <functional>

#include "platform/WebBrowser.h"

class PagePlaceholder;

class DeferredWebBrowser : public WebBrowser {
  Q_OBJECT
 public:
  // Makes the real browser as a child of parent, or returns null and says why in *error.
  using Maker = std::function<WebBrowser*(QWidget* parent, QString* error)>;

  DeferredWebBrowser(QWidget* parent, Maker maker);
  ~DeferredWebBrowser() override;
  void Navigate(const QString& url) override;

  WebBrowser* real() const { return real_; }                     // null until made
  PagePlaceholder* placeholder() const { return placeholder_; }  // null unless it could not be made

  static void holdStart();
  static void releaseStart();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void unavailableTextChanged() override;

 private:
  void makeReal();

  Maker maker_;
  WebBrowser* real_ = nullptr;
  PagePlaceholder* placeholder_ = nullptr;
  QString pending_;
};
