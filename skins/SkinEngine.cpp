#include "skins/SkinEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "platform/Log.h"
#include "skins/SkinFade.h"
#include "skins/SkinStyle.h"
#include "skins/SkinTable.h"

// The time each skin change takes, logged when QT_LOGGING_RULES="kvelora.skins.info=true".

namespace {

// The system's button face: the window colour of a window that keeps its own.
const QColor kButtonFace(240, 240, 240);

// Paints the skin's backdrop behind a client area, only where the area is repainted.
class ClientBackdrop : public QObject {
 public:
  ClientBackdrop(QObject* parent, const SkinStyle* style) : QObject(parent), style_(style) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* client = static_cast<QWidget*>(watched);
      QPainter painter(client);
      QLinearGradient gradient(0, 0, 0, client->height());
      gradient.setStops(style_->look().backdropStops());
      painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), gradient);
    }
    return false;
  }

 private:
  const SkinStyle* style_;
};
}  // namespace

SkinEngine* SkinEngine::install() {
  if (SkinEngine* engine = instance()) return engine;
  if (qEnvironmentVariableIntValue("KVELORA_NO_SKINS") == 1) return nullptr;
  auto* engine = new SkinEngine(qApp);
  Form::setFrameSkin(engine);
  engine->apply(skins::nameOf(skins::kDefault), false);
  return engine;
}

// The windows' frame skin is the one place the engine is kept.
SkinEngine* SkinEngine::instance() { return dynamic_cast<SkinEngine*>(Form::frameSkin()); }

void SkinEngine::uninstall() { delete instance(); }

SkinEngine::~SkinEngine() {
  if (Form::frameSkin() == this) Form::setFrameSkin(nullptr);
}

SkinEngine::SkinEngine(QObject* parent)
    : QObject(parent), style_(new SkinStyle), backdrop_(new ClientBackdrop(this, style_)) {
  QApplication::setStyle(style_);  // the application owns it
}

void SkinEngine::apply(const QString& skinName, bool fade) {
  QElapsedTimer timer;
  timer.start();
  const SkinLook& look = skins::lookFor(skinName);
  skinName_ = look.name;

  // What each shown window looks like now, before anything changes.
  std::vector<std::pair<Form*, QPixmap>> oldLooks;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<Form*>(window);
    if (fade && form && form->isVisible() && !form->isMinimized())
      oldLooks.emplace_back(form, SkinFade::onScreen(form));
  }
  const qint64 grabbed = timer.nsecsElapsed();

  style_->setLook(look);
  const QPalette palette = look.palette();
  QApplication::setPalette(palette);
  QToolTip::setPalette(palette);
  int windows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<Form*>(window)) {
      dress(form);
      ++windows;
    } else {
      window->update();  // menus and message boxes repaint in the new look
    }
  }
  for (const auto& [form, picture] : oldLooks) SkinFade::start(form, picture, kFadeMs);
  qCInfo(skinLog, "skin %s applied to %d windows in %.2f ms (%.2f ms of it reading the old look)",
         qUtf8Printable(skinName_), windows, timer.nsecsElapsed() / 1e6, grabbed / 1e6);
  if (skinLog().isInfoEnabled()) {
    // The repaints it asked for run before the next timer; the skins bench reads this.
    QTimer::singleShot(0, this, [timer, grabbed] {
      qCInfo(skinLog, "skin change repainted after %.2f ms (%.2f ms of it reading the old look)",
             timer.nsecsElapsed() / 1e6, grabbed / 1e6);
    });
  }
}

void SkinEngine::dress(Form* form) {
  const FrameRules& rules = form->frameRules();
  const QColor background = QApplication::palette().color(QPalette::Window);
  // With the skin's colour the window follows the application palette; without it
  // the window keeps its own colour, and only its client area shows the skin's.
  QPalette own;
  if (!rules.useGlobalColor)
    own.setColor(QPalette::Window, form->designColour().isValid() ? form->designColour() : kButtonFace);
  form->setPalette(own);
  QPalette client;
  if (!rules.useGlobalColor) client.setColor(QPalette::Window, background);
  form->client()->setPalette(client);
  form->client()->setAutoFillBackground(false);
  form->client()->removeEventFilter(backdrop_);
  form->client()->installEventFilter(backdrop_);
  form->update();
}
