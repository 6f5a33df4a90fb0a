#pragma once
// A link label: a text that opens its web address through the shell's "open" as
// soon as the left mouse button goes down on it (not on the release). It shows the
// hand cursor and its own font while the mouse is over it. Its text takes the
// palette's Link colour, and LinkVisited while hovered, so the skin in force
// colours both states. A failure to open is not reported. GUI thread only.
#include <QFont>
#include <QLabel>
#include <QString>

class TsWebLabel : public QLabel {
  Q_OBJECT
 public:
  TsWebLabel(const QString& text, QWidget* parent);

  QString URL;  // the address that a press opens

  // The font of the text, and the one it takes while the mouse is over it.
  void setFonts(const QFont& normal, const QFont& hover);
  QFont normalFont() const { return normalFont_; }
  QFont hoverFont() const { return hoverFont_; }
  bool hovered() const { return hovered_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void showState(bool hovered);

  QFont normalFont_;
  QFont hoverFont_;
  bool hovered_ = false;
};
