#pragma once
// A top-level window of the program: a client area of a fixed size, an optional
// menu bar above it, a caption, a screen position and a frame kind. Components are
// placed on client() at absolute positions. Closing a window runs FormClose() and
// hides it; the object lives until the window set destroys it.
//
// With a frame skin installed (before the first window is built) every window draws
// its own frame and title bar instead of the window manager's decoration; each
// window's design says how its frame behaves (FrameRules). The program's message
// boxes wear the same frame (platform/FramedMessageBox.h). GUI thread only.
#include <QColor>
#include <QSize>
#include <QWidget>

#include "platform/FrameRules.h"

class QMenuBar;
class QPainter;
class QVBoxLayout;
class Form;
class TitleBar;

// What the skin engine offers the windows.
class FrameSkin {
 public:
  virtual ~FrameSkin() = default;
  // Dresses a window in the skin in force (colours); called before it is first shown.
  virtual void dress(Form* form) = 0;
};

class Form : public QWidget {
  Q_OBJECT
 public:
  enum class Frame { Single, Dialog };
  struct Design {
    QString caption;
    QSize clientSize;
    QPoint position;  // the outer top-left corner on the screen
    Frame frame = Frame::Single;
    bool minimizeButton = false;
    QColor colour;  // invalid: the system's button face
    FrameRules frameRules = {};
  };
  // The frame drawn around the client area when a skin draws the frames.
  static constexpr int kBorder = 3;
  static constexpr int kTitleHeight = 24;

  explicit Form(const Design& design);

  // Installs the skin that draws every window's frame; null leaves frames to the
  // window manager. Must precede the first window. The program keeps its skin
  // engine here and nowhere else.
  static void setFrameSkin(FrameSkin* skin);
  static FrameSkin* frameSkin();
  // Paints the skin's border round a top-level widget that draws its own frame.
  static void paintBorder(QWidget* window, QPainter* painter);
  bool skinnedFrame() const { return titleBar_ != nullptr; }
  const FrameRules& frameRules() const { return frameRules_; }

  QWidget* client() const { return client_; }
  void setMenuBar(QMenuBar* bar);
  // The window's design colour: what plain controls show before a skin paints over it.
  QColor designColour() const { return designColour_; }

  // Makes the window visible and brings it to the front; a second call only raises it.
  virtual void Show();
  // Asks the window to close, exactly as its title bar's close button does.
  void Close() { close(); }

  void setClientWidth(int width);
  // The outer width: client width plus the frame.
  int Width() const;

 protected:
  // The window's close handler; an error thrown here keeps the window open.
  virtual void FormClose() {}
  // How near to a work-area edge the window snaps while it is moved.
  virtual int snapDistance() const;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeFrame(int attempt);

  QVBoxLayout* layout_;
  QWidget* client_;
  TitleBar* titleBar_ = nullptr;
  QPoint designPosition_;
  QColor designColour_;
  FrameRules frameRules_;
  bool placed_ = false;
};
