#pragma once
// The web browser component as the program uses it: one operation, Navigate.
// Navigate returns at once; the page loads in the background and nothing about it
// is reported back. A call that fails throws KveloraError.
#include <QString>
#include <QWidget>

class WebBrowser : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  virtual void Navigate(const QString& url) = 0;
};
