#pragma once
// A top-level window of the program: a client area of a fixed size, an optional
// menu bar above it, a caption, a screen position and a frame kind. Components are
// placed on client() at absolute positions. Closing a window runs FormClose() and
// hides it; the object lives until the window set destroys it.
#include <QColor>
#include <QSize>
#include <QWidget>

class QMenuBar;
class QVBoxLayout;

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
  };

  explicit Form(const Design& design);

  QWidget* client() const { return client_; }
  void setMenuBar(QMenuBar* bar);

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

 private:
  void placeFrame(int attempt);

  QVBoxLayout* layout_;
  QWidget* client_;
  QPoint designPosition_;
  bool placed_ = false;
};
