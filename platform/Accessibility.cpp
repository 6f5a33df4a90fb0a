/*
 * Gives screen readers interfaces for two custom widgets, and names for controls that have only a
 * tool tip. install registers a factory that Qt asks for each object, with its class name. A
 * TImage gets an interface that reads as a button, link, picture or text, depending on what it
 * acts as at that moment. A TitleBar reads as a tool bar whose close and minimise buttons, which
 * the bar draws itself, are separate registered interfaces placed by the style's sub-control
 * rectangles. nameFromToolTips makes one pass over a widget tree and copies tool tips into empty
 * accessible names.
 */
#include "platform/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/TitleBar.h"

namespace {

// A picture or text label: read as a button or a link, with a press action, while it
// acts as one, else as the picture or text it is. Decided at each read, since the
// interface may be made before the window sets what the picture acts as.
class PictureAccessible : public QAccessibleWidget {
 public:
  explicit PictureAccessible(TImage* image) : QAccessibleWidget(image) {}

  QAccessible::Role role() const override {
    switch (image()->acts()) {
      case TImage::Acts::Button: return QAccessible::Button;
      case TImage::Acts::Link: return QAccessible::Link;
      case TImage::Acts::Picture: break;
    }
    // A plain picture that carries text reads as static text; one without text reads as a graphic.
    return image()->text().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
  }
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    if (!image()->accessibleName().isEmpty()) return image()->accessibleName();
    // The name comes from the accessible name, then the label's text, then its tool tip, whichever
    // is first non-empty.
    return image()->text().isEmpty() ? image()->toolTip() : image()->text();
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // Put first so the press action is the default one while the picture acts as a button or link.
    if (image()->acts() != TImage::Acts::Picture) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    // A press clicks only while the picture acts as a button or link; every other action goes to
    // the base widget.
    if (action == pressAction() && image()->acts() != TImage::Acts::Picture)
      image()->click();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  TImage* image() const { return static_cast<TImage*>(widget()); }
};

// One button of a title bar; it is drawn by the bar, so it has no widget of its own.
class TitleButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TitleButtonAccessible(TitleBar* bar, QStyle::SubControl button) : bar_(bar), button_(button) {}

  // The QPointer goes null when the bar is deleted, so the interface turns invalid and the methods
  // below that check it return empty values.
  bool isValid() const override { return !bar_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    // Reported hidden both when the bar is gone and when it is not shown.
    state.invisible = !bar_ || !bar_->isVisible();
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return {};
    // Any button other than close is named as minimise; buttons() offers only these two.
    return button_ == QStyle::SC_TitleBarCloseButton ? QStringLiteral("Закрити") : QStringLiteral("Згорнути");
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!bar_) return {};
    TitleBarOption option;
    bar_->initStyleOption(&option);
    const QRect place = bar_->style()->subControlRect(QStyle::CC_TitleBar, &option, button_, bar_);
    // The style gives the button in the bar's coordinates; it is moved to screen coordinates,
    // which is where childAt compares points.
    return QRect(bar_->mapToGlobal(place.topLeft()), place.size());
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& action) override {
    // Does nothing once the bar is gone, or for any name but press.
    if (!bar_ || action != pressAction()) return;
    if (button_ == QStyle::SC_TitleBarCloseButton)
      bar_->window()->close();
    else
      bar_->window()->showMinimized();
  }

 private:
  QPointer<TitleBar> bar_;
  QStyle::SubControl button_;
};

// A skinned title bar: a bar named by the window's caption, with its buttons as
// children. It reads as a tool bar: AT-SPI has no title bar role of its own.
class TitleBarAccessible : public QAccessibleWidget {
 public:
  explicit TitleBarAccessible(TitleBar* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {}
  ~TitleBarAccessible() override {
    // Frees the button interfaces that child() registered; they have no widget whose destruction
    // would remove them.
    for (const QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
  }

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? widget()->window()->windowTitle() : QAccessibleWidget::text(kind);
  }
  int childCount() const override { return int(buttons().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QStyle::SubControl> shown = buttons();
    if (index < 0 || index >= shown.size()) return nullptr;
    const QStyle::SubControl button = shown[index];
    // Each button's interface is made and registered once, on first request, and then kept by
    // sub-control. Repeated reads therefore return the same pointer, which indexOfChild relies on.
    if (!ids_.contains(button)) {
      ids_.insert(button, QAccessible::registerAccessibleInterface(
                              new TitleButtonAccessible(static_cast<TitleBar*>(widget()), button)));
    }
    return QAccessible::accessibleInterface(ids_.value(button));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i) {
      if (this->child(i) == child) return i;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      // x and y are screen coordinates, matched against each button's global rectangle.
      if (child(i)->rect().contains(x, y)) return child(i);
    }
    return nullptr;
  }

 private:
  // Close, then minimise where the window has it: the order the bar shows them, right to left.
  QList<QStyle::SubControl> buttons() const {
    TitleBarOption option;
    static_cast<const TitleBar*>(widget())->initStyleOption(&option);
    QList<QStyle::SubControl> shown{QStyle::SC_TitleBarCloseButton};
    // Minimise is listed only when the style option has it for this window, so a bar with close
    // alone has one child.
    if (option.subControls & QStyle::SC_TitleBarMinButton) shown.append(QStyle::SC_TitleBarMinButton);
    return shown;
  }

  // Mutable because child() is const but fills this cache.
  mutable QHash<QStyle::SubControl, QAccessible::Id> ids_;
};

QAccessibleInterface* programInterfaces(const QString& className, QObject* object) {
  // Any other class gets null, so Qt falls back to its own interfaces.
  if (className == QLatin1String("TImage")) {
    return new PictureAccessible(static_cast<TImage*>(object));
  } else if (className == QLatin1String("TitleBar")) {
    return new TitleBarAccessible(static_cast<TitleBar*>(object));
  }
  return nullptr;
}

}  // namespace

namespace accessibility {

void install() { QAccessible::installFactory(programInterfaces); }

void nameFromToolTips(QWidget* root) {
  // findChildren searches the whole subtree, not just the direct children.
  for (QWidget* control : root->findChildren<QWidget*>()) {
    const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control) ||
                           qobject_cast<QComboBox*>(control) || qobject_cast<TImage*>(control);
    if (isControl && control->accessibleName().isEmpty() && !control->toolTip().isEmpty()) {
      const auto* button = qobject_cast<QAbstractButton*>(control);
      // A button with its own text keeps that text as its name. The walk runs once, so a control
      // added or a tool tip set later is not named.
      if (!button || button->text().isEmpty()) control->setAccessibleName(control->toolTip());
    }
  }
}

}  // namespace accessibility
