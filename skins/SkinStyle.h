#pragma once
// The application style in every skin: Fusion, with the look in force drawing the
// parts that give a skin its character (window frames and title bars, push buttons,
// group boxes, the menus' panel and icon column). Everything else is Fusion in the
// look's palette. GUI thread only.
#include <QProxyStyle>

#include "skins/SkinLook.h"

class SkinStyle : public QProxyStyle {
  Q_OBJECT
 public:
  SkinStyle();

  void setLook(const SkinLook& look) { look_ = &look; }
  const SkinLook& look() const { return *look_; }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                       const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  void drawButtonPanel(const QStyleOption* option, QPainter* painter) const;
  void drawTitleBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
  void drawTitleButton(QPainter* painter, const QRect& box, SubControl button, bool hovered, bool pressed) const;

  const SkinLook* look_;
};
