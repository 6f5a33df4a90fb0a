#pragma once
// The web browser component on Qt WebEngine. The view fills the component, takes
// no keyboard focus and never shows scroll bars.
#include "platform/WebBrowser.h"

class QWebEngineView;

class WebEngineBrowser : public WebBrowser {
  Q_OBJECT
 public:
  explicit WebEngineBrowser(QWidget* parent = nullptr);
  void Navigate(const QString& url) override;
  QWebEngineView* view() const { return view_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWebEngineView* view_;
};
