#pragma once
// What a web browser component shows in place of a page the site cannot give: a
// plain face in the skin's colours (the application palette) with a short text.
// The component is often larger than its holder and shifted inside it, so the text
// is centred in the part that actually shows (the component's rect clipped by its
// ancestors), shrunk and wrapped until it fits there. It repaints when the skin
// changes. GUI thread only.
#include <QRect>
#include <QString>
#include <QWidget>

class PagePlaceholder : public QWidget {
  Q_OBJECT
 public:
  explicit PagePlaceholder(QWidget* parent);

  void setText(const QString& text);
  QString text() const { return text_; }
  // The part of this widget its ancestors leave visible, in its own coordinates.
  QRect visibleCut() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString text_;
};
