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
// the first call to view(). While the program holds the start (holdStart), a
// Navigate only records its address; releaseStart loads what each view was last
// asked for. So the player and the first paint of the windows never wait for it.
// GUI thread only.
#include <QUrl>

#include "platform/WebBrowser.h"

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

  static void holdStart();
  static void releaseStart();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void loadPending();

  QWebEngineView* view_ = nullptr;
  RendererMemoryWatch* memoryWatch_ = nullptr;
  QUrl pending_;
};
