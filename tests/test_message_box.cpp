// The program's two message boxes, the information box and the error box. With the
// skin engine installed each wears the skin's frame as every window does: no window
// manager frame, the skin's title bar with the box's caption and a close button that
// closes it as its OK does, a drag on the title bar moving it, the skin's border round
// contents that are the same as without a skin; it stays modal and centred, and a skin
// change reaches it while it is open. Without the engine it is left to the window
// manager's frame.
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <functional>

#include "platform/Error.h"
#include "platform/Form.h"
#include "platform/Message.h"
#include "platform/TitleBar.h"
#include "skins/SkinEngine.h"
#include "skins/SkinLook.h"
#include "skins/SkinTable.h"
#include "support/SkinColours.h"

using namespace Qt::StringLiterals;

namespace {

enum class Box { Information, Error };

// What a box shows inside its frame.
struct Contents {
  QString caption, text;
  int icon = -1;
  QStringList buttons;
  QMargins margins;  // its widget's contents margins: the room its own frame takes
};

Contents contentsOf(const QMessageBox* box) {
  Contents seen{box->windowTitle(), box->text(), box->icon(), {}, box->contentsMargins()};
  for (const QAbstractButton* button : box->buttons()) seen.buttons << button->text();
  return seen;
}

// Opens the box as the program does, owned by `owner` (the information box) or by
// no window (the error box), and hands it to `look` while the program waits for the
// user; then closes it with its button, unless `look` closed it.
void whileShown(Box which, QWidget* owner, const std::function<void(QMessageBox*)>& look) {
  bool looked = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (looked || !box || !box->isVisible()) return;
    looked = true;
    look(box);
    if (box->isVisible()) box->buttons().constFirst()->click();
  });
  poll.start();
  if (which == Box::Information) {
    message::show(owner, u"Збережено в буфер"_s);
  } else {
    errorbox::show(u"Unable to write to /x/settings.ini"_s);
  }
  QVERIFY(looked);
}

// The title bar's style option, as the bar paints itself.
TitleBarOption optionOf(const TitleBar* bar) {
  TitleBarOption option;
  bar->initStyleOption(&option);
  return option;
}

QPoint buttonCentre(const TitleBar* bar, QStyle::SubControl button) {
  const TitleBarOption option = optionOf(bar);
  return bar->style()->subControlRect(QStyle::CC_TitleBar, &option, button, bar).center();
}

// Whether the box is drawn in the look: the border's outer line and fill, the title
// bar's colour across its middle, and the contents' background.
QString lookMismatch(QMessageBox* box, const SkinLook& look) {
  const QImage shown = box->grab().toImage();
  const int middle = shown.height() / 2;
  if (shown.pixelColor(0, middle) != look.frame) return u"border line "_s + shown.pixelColor(0, middle).name();
  for (const int x : {1, Form::kBorder - 1, shown.width() - Form::kBorder}) {
    if (shown.pixelColor(x, middle) != look.titleBottom) return u"border at %1: "_s.arg(x) + look.titleBottom.name();
  }
  // The title bar's gradient across its middle.
  const QColor title = shown.pixelColor(shown.width() / 4, Form::kTitleHeight / 2);
  if (!inTitleGradient(title, look)) return u"title bar "_s + title.name();
  const QColor inside = shown.pixelColor(Form::kBorder + 2, Form::kTitleHeight + 2);
  if (inside != look.window) return u"contents' background "_s + inside.name();
  return {};
}

}  // namespace

class MessageBoxTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    QApplication::setApplicationName(u"Kvelora"_s);
    // An owner away from the middle of the screen: the information box is centred on the screen, not on it.
    owner_.setGeometry(20, 30, 200, 120);
    owner_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner_));
  }
  void cleanup() { SkinEngine::uninstall(); }

  void boxInTheSkin_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("button");
    for (const skins::SkinEntry& skin : skins::table()) {
      QTest::addRow("information box, %s", qPrintable(skin.caption))
          << int(Box::Information) << int(skin.skin) << u"Збережено в буфер"_s << int(QMessageBox::NoIcon) << u"OK"_s;
      QTest::addRow("error box, %s", qPrintable(skin.caption))
          << int(Box::Error) << int(skin.skin) << u"Unable to write to /x/settings.ini."_s << int(QMessageBox::Critical)
          << u"OK"_s;
    }
  }
  void boxInTheSkin() {
    QFETCH(int, box);
    QFETCH(int, skin);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, button);
    SkinEngine* engine = SkinEngine::install();
    QVERIFY(engine);
    const QString skinName = skins::nameOf(skins::Skin(skin));
    engine->apply(skinName, false);
    whileShown(Box(box), &owner_, [&](QMessageBox* shown) {
      QTRY_VERIFY(shown->isActiveWindow());
      // Modal, and wearing no window manager frame.
      QVERIFY(shown->windowModality() != Qt::NonModal);
      QVERIFY(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
      // The same contents as without a skin, inside the frame's margins.
      const Contents contents = contentsOf(shown);
      QCOMPARE(contents.caption, u"Kvelora"_s);
      QCOMPARE(contents.text, text);
      QCOMPARE(contents.icon, icon);
      QCOMPARE(contents.buttons, QStringList{button});
      QCOMPARE(contents.margins, QMargins(Form::kBorder, Form::kTitleHeight, Form::kBorder, Form::kBorder));
      auto* bar = shown->findChild<TitleBar*>(u"titleBar"_s);
      QVERIFY(bar);
      for (const QWidget* part : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part == bar || !part->isVisible()) continue;
        QVERIFY2(shown->contentsRect().contains(part->geometry()), qPrintable(part->objectName()));
      }
      // The title bar along the top edge, with the caption and the close button only.
      QCOMPARE(bar->geometry(), QRect(0, 0, shown->width(), Form::kTitleHeight));
      const TitleBarOption option = optionOf(bar);
      QCOMPARE(option.text, u"Kvelora"_s);
      QCOMPARE(int(option.captionAlignment), int(Qt::AlignHCenter));
      QCOMPARE(int(option.subControls), int(QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton));
      QVERIFY(option.state & QStyle::State_Active);
      // Centred: the information box on its screen, the error box on the work area, as Qt places a dialog.
      const QRect area =
          Box(box) == Box::Information ? shown->screen()->geometry() : shown->screen()->availableGeometry();
      const QPoint offCentre = shown->frameGeometry().center() - area.center();
      QVERIFY2(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
               qPrintable(u"%1,%2"_s.arg(offCentre.x()).arg(offCentre.y())));
      // Drawn in the skin, and in the next one when the skin changes while it is open.
      const QString mismatch = lookMismatch(shown, skins::lookFor(skinName));
      QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
      const QString nextName = skins::table()[(skin + 1) % skins::table().size()].name;
      engine->apply(nextName);
      QTRY_VERIFY2(lookMismatch(shown, skins::lookFor(nextName)).isEmpty(),
                   qPrintable(lookMismatch(shown, skins::lookFor(nextName))));
      // A drag on the title bar moves the box.
      const QPoint before = shown->pos();
      const QPoint grip(shown->width() / 3, Form::kTitleHeight / 2);
      QTest::mousePress(bar, Qt::LeftButton, {}, grip);
      QTest::mouseMove(bar, grip + QPoint(-40, 30));
      QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(-40, 30));
      QTRY_COMPARE(shown->pos(), before + QPoint(-40, 30));
      // The close button closes it as its OK does.
      QTest::mouseClick(bar, Qt::LeftButton, {}, buttonCentre(bar, QStyle::SC_TitleBarCloseButton));
      QVERIFY(!shown->isVisible());
      QVERIFY(shown->clickedButton());
      QCOMPARE(shown->clickedButton(), shown->buttons().constFirst());
    });
  }

  void boxWithoutTheSkinEngine_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("information box") << int(Box::Information) << u"Збережено в буфер"_s << int(QMessageBox::NoIcon);
    QTest::newRow("error box") << int(Box::Error) << u"Unable to write to /x/settings.ini."_s
                               << int(QMessageBox::Critical);
  }
  void boxWithoutTheSkinEngine() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QVERIFY(!Form::frameSkin());
    whileShown(Box(box), &owner_, [&](QMessageBox* shown) {
      QVERIFY(shown->windowModality() != Qt::NonModal);
      QVERIFY(!shown->windowFlags().testFlag(Qt::FramelessWindowHint));
      QVERIFY(!shown->findChild<TitleBar*>());
      const Contents contents = contentsOf(shown);
      QCOMPARE(contents.caption, u"Kvelora"_s);
      QCOMPARE(contents.text, text);
      QCOMPARE(contents.icon, icon);
      QCOMPARE(contents.buttons, QStringList{u"OK"_s});
      QCOMPARE(contents.margins, QMargins());
    });
  }

 private:
  QWidget owner_;
};

QTEST_MAIN(MessageBoxTest)
#include "test_message_box.moc"
