#pragma once
// Small controls the windows are built from, where a plain Qt widget lacks a piece:
// a button with an integer tag, a picture or label that reports a click, and the
// fonts that stand in for the program's design fonts.
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace fonts {
// "MS Sans Serif" 8 points: 11 pixels high.
QFont msSansSerif8();
// "Arial" at the given point size (8 points: 11 pixels, 9 points: 12 pixels).
QFont arial(int points, bool bold = false);
}  // namespace fonts

// A group box drawn as the design draws it: the frame line half a text line down,
// the caption standing on that line at the left, children placed from the box's corner.
class TsGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A skinned group box with its design name, caption and place.
TsGroupBox* groupBox(QWidget* parent, const char* name, const QString& title, QRect geometry);

// Keeps a disabled widget's text in the colour of enabled text, whatever palette is
// in force: for a strip that is disabled only so that it takes no input.
void keepTextColourWhenDisabled(QWidget* widget);

// A push button that shows a picture and keeps an integer tag.
class TsBitBtn : public QPushButton {
  Q_OBJECT
 public:
  explicit TsBitBtn(QWidget* parent, const QString& iconPath = {}, QSize iconSize = {});
  int Tag = 0;
};

// A skinned picture button with its design name, picture (a file of :/pictures/, no
// extension), tooltip, place, picture size and optional caption beside the picture.
TsBitBtn* pictureButton(QWidget* parent, const char* name, const char* picture, const QString& hint, QRect geometry,
                        QSize pictureSize, const QString& caption = {});

// A picture or text that reports a click of the left button (press and release on it).
// One that acts as a button or a link also takes the keyboard focus from Tab (not from
// a click), shows it, and reports Space or Enter as a click; a screen reader reads it as what it acts as.
class TImage : public QLabel {
  Q_OBJECT
 public:
  enum class Acts { Picture, Button, Link };

  explicit TImage(QWidget* parent);
  // Shows the picture at the widget's current size.
  void setPicture(const QString& picturePath);
  void setActs(Acts acts);
  Acts acts() const { return acts_; }
  void click() { Q_EMIT Click(); }

 Q_SIGNALS:
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
  Acts acts_ = Acts::Picture;
};
