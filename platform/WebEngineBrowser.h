#pragma once
// The web browser component on Qt WebEngine. The view fills the component, takes
// no keyboard focus and never shows scroll bars.
//
// Pages are held in, and get nothing from the program beyond showing themselves:
// they run in a private in-memory profile, cannot reach local files or other
// non-web schemes, cannot open windows, dialogs or external programs, are refused
// every permission and download, and have no channel to the program's objects.
#include "platform/WebBrowser.h"

class QWebEngineView;

class WebEngineBrowser : public WebBrowser {
  Q_OBJECT
 public:
  explicit WebEngineBrowser(QWidget* parent = nullptr);
  // Loads an http or https address; any other address throws KveloraError.
  void Navigate(const QString& url) override;
  QWebEngineView* view() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWebEngineView* view_;
};
