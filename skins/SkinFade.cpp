/*
 * Captures a window's current look and lays it over the window as a child widget. An animation
 * takes the widget's opacity from 1 to 0, repainting on each step, and the widget deletes itself
 * when the animation finishes.
 */
#include "skins/SkinFade.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

QPixmap SkinFade::onScreen(QWidget* window) {
  QPixmap picture;
  if (QScreen* screen = window->screen(); screen && window->windowHandle()) {
    picture = screen->grabWindow(window->windowHandle()->winId());
  }
  // A grab that fails, or comes back at a size other than the widget's, is replaced by the
  // widget's own rendering.
  if (picture.isNull() || picture.size() != window->size()) picture = window->grab();
  return picture;
}

void SkinFade::start(QWidget* window, const QPixmap& oldLook, int ms) {
  // Only direct children are searched, so one fade per window remains.
  for (SkinFade* running : window->findChildren<SkinFade*>(QString(), Qt::FindDirectChildrenOnly)) delete running;
  new SkinFade(window, oldLook, ms);
}

SkinFade::SkinFade(QWidget* window, const QPixmap& oldLook, int ms)
    : QWidget(window), oldLook_(oldLook), animation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("skinFade"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(window->rect());
  animation_->setStartValue(1.0);
  animation_->setEndValue(0.0);
  animation_->setDuration(ms);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toReal();
    update();
  });
  connect(animation_, &QVariantAnimation::finished, this, &QObject::deleteLater);
  raise();
  show();
  animation_->start();
}

void SkinFade::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setOpacity(opacity_);
  // Only the damaged part is redrawn.
  painter.drawPixmap(event->rect(), oldLook_, event->rect());
}
