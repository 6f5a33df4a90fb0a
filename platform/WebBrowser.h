#pragma once
// The web browser component as the program uses it: one operation, Navigate.
// Navigate returns at once; the page loads in the background and nothing about it
// is reported back. A call that fails throws KveloraError.
// When the site cannot give the page, the component shows unavailableText() in
// the skin's colours instead; a window may choose those words.
#include <QString>
#include <QWidget>

class WebBrowser : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  virtual void Navigate(const QString& url) = 0;

  void setUnavailableText(const QString& text) {
    unavailableText_ = text;
    unavailableTextChanged();
  }
  QString unavailableText() const { return unavailableText_; }

 protected:
  virtual void unavailableTextChanged() {}

 private:
  QString unavailableText_ = QStringLiteral("Сайт недоступний");
};
