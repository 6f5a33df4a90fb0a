// The four skins on the real program under a window manager: every window in every
// skin drawn with its own frame and title bar, the skins clearly apart, Dark dark
// and readable, the stored skin and the fallback at start, a hidden window shown
// after a change, the menus and the error box in the skin, the message boxes in the
// skin's own frame (and in the window manager's without skins), dragging by the title
// bar (with an outline on the settings and about windows) and snapping while dragged.
// Screenshots land in the folder named by KVELORA_SKIN_SHOTS, when it is set.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QtTest>

#include <algorithm>

#include "platform/Cp1251.h"
#include "skins/SkinLook.h"
#include "skins/SkinTable.h"
#include "support/ProgramRun.h"
#include "support/SkinColours.h"
#include "support/XDesktop.h"

namespace {

using xdesktop::Window;

// The stored names in the menu's order.
QStringList skinNames() {
  QStringList names;
  for (const skins::SkinEntry& skin : skins::table()) names.append(skin.name);
  return names;
}
const QStringList kSkins = skinNames();
constexpr int kTitle = 24, kBorder = 3;

QByteArray settingsWithSkin(const QString& skin) {
  return cp1251::encode(QStringLiteral("[Налаштування скіну]\r\nСкін:=%1\r\n").arg(skin));
}

QImage shotOf(const QRect& area) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("shot.png"));
  xdesktop::run(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                 QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()), file});
  return QImage(file).convertToFormat(QImage::Format_RGB32);
}

double meanLuminance(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
  }
  return sum / (255.0 * image.width() * image.height());
}

// The strongest contrast of any pixel against the area's commonest colour: the ink of its text.
double textContrast(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) most = it.value(), background = it.key();
  }
  double best = 1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    best = std::max(best, skins::contrast(QColor(it.key()), QColor(background)));
  }
  return best;
}

// Mean absolute difference of two same-sized pictures, 0 to 255, outside the areas left out.
double difference(const QImage& a, const QImage& b, const QList<QRect>& leftOut = {}) {
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  double sum = 0;
  qint64 counted = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (std::any_of(leftOut.cbegin(), leftOut.cend(), [&](const QRect& area) { return area.contains(x, y); }))
        continue;
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      ++counted;
    }
  }
  return counted ? sum / (3.0 * counted) : 0;
}

// Presses the left button at `grip` and moves the mouse by `shift` in even steps, the button held.
void pressAndDrag(QPoint grip, QPoint shift, int steps, int pauseMs) {
  xdesktop::moveMouse(grip);
  xdesktop::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= steps; ++step) {
    xdesktop::moveMouse(grip + shift * step / steps);
    QTest::qWait(pauseMs);
  }
}

void releaseMouse() { xdesktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

void saveShot(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("KVELORA_SKIN_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(folder + u'/' + name + QStringLiteral(".png"));
}

// The real program, driven like a user: clicks at places of its main window's client area.
class Program {
 public:
  bool start(const QByteArray& settings) {
    if (!settings.isNull()) {
      QFile file(run.folder() + QStringLiteral("settings.ini"));
      if (!file.open(QIODevice::WriteOnly)) return false;
      file.write(settings);
    }
    run.start();
    main = run.waitForWindow(QStringLiteral("Kvelora 1.3"), 30000);
    QTest::qWait(700);
    return !main.isEmpty();
  }
  QRect outer(const QString& window) const { return xdesktop::geometry(window.toULong()); }
  // The main window's client area on the screen: under the title bar and the menu bar.
  QRect mainClient() const {
    const QRect frame = outer(main);
    return QRect(frame.left() + border, frame.bottom() - border - 375 + 1, 519, 375);
  }
  // Runs the program without skins: the window manager frames its windows.
  void withoutSkins() {
    run.environment().insert(QStringLiteral("KVELORA_NO_SKINS"), QStringLiteral("1"));
    border = 0;
    title = 0;
  }
  void clickClient(QPoint at) { xdesktop::click(mainClient().topLeft() + at, 1); }
  QString open(int form) {
    static const QPoint places[] = {
        {}, {}, {8 + 273 + 12, 304 + 16 + 12}, {}, {336 + 84, 136 + 12}, {8 + 240, 304 + 54}};
    static const char* titles[] = {"", "", "Налаштування", "Про програму", "Елітні телеканали", "Допомога проекту"};
    // The main window comes to the front first: the other windows may cover the place to click.
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    QTest::qWait(200);
    if (form == 3) {
      xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("F1")});
    } else {
      clickClient(places[form]);
    }
    const QString window = run.waitForWindow(QString::fromUtf8(titles[form]), 5000);
    QTest::qWait(500);
    return window;
  }
  // Opens "Меню" on the main window's menu bar; the menu's own window.
  QString openMenu() {
    const QList<Window> before = xdesktop::visibleWindowsOf(pid());
    xdesktop::click(outer(main).topLeft() + QPoint(kBorder + 18, kTitle + 10), 1);
    for (QDeadlineTimer deadline(3000); !deadline.hasExpired(); QTest::qWait(100)) {
      for (const Window window : xdesktop::visibleWindowsOf(pid())) {
        if (!before.contains(window) && xdesktop::geometry(window).height() > 60) return QString::number(window);
      }
    }
    return {};
  }
  // Chooses item `index` (0 "Стандартний" … 3 "Dark") of the "Скін:" submenu, with the
  // keyboard; true once the main window shows that skin's colour. A key lost while the
  // menu was still opening is made good by choosing again.
  bool chooseSkin(int index) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
      xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
      QTest::qWait(300);
      if (openMenu().isEmpty()) continue;
      QStringList keys = {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                          QStringLiteral("Right")};
      for (int i = 0; i < index; ++i) keys << QStringLiteral("Down");
      keys << QStringLiteral("Return");
      for (const QString& key : keys) {
        xdesktop::xdotool({QStringLiteral("key"), key});
        QTest::qWait(key == u"Right" ? 500 : 150);  // the submenu must be open before its keys
      }
      QTest::qWait(600);  // the fade's end
      const QColor bare = shotOf(QRect(mainClient().topLeft() + QPoint(318, 200), QSize(1, 1))).pixelColor(0, 0);
      if (skins::contrast(bare, skins::lookFor(kSkins[index]).window) < 1.15) return true;
    }
    return false;
  }
  qint64 pid() const { return run.processId(); }
  // A message box of the program: captioned "Kvelora" as the tray icon's window is, and wider than that.
  QString waitForBox() {
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QTest::qWait(100)) {
      for (const Window window : xdesktop::visibleWindowsOf(pid())) {
        const QString id = QString::number(window);
        if (xdesktop::xdotool({QStringLiteral("getwindowname"), id}) == u"Kvelora" &&
            xdesktop::geometry(window).width() > 64)
          return id;
      }
    }
    return {};
  }
  QString storedSkin() {
    QFile file(run.folder() + QStringLiteral("settings.ini"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = cp1251::decode(file.readAll());
    return QRegularExpression(QStringLiteral("Скін:=([^\\r\\n]*)")).match(text).captured(1);
  }
  // Alt+F4 on the main window: the window manager asks it to close, which ends the program.
  bool closeWithAltF4() {
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    return run.waitForExit(20000);
  }

  ProgramRun run;
  QString main;
  int border = kBorder, title = kTitle;  // of the program's own frames
};

// A message box in the skin's own frame: no window manager frame, centred on `area`,
// the skin's title bar with a readable caption, and the skin's border.
void checkBox(const QString& box, const QString& skin, const QRect& area, const QString& shotName) {
  const SkinLook& look = skins::lookFor(skin);
  QVERIFY2(xdesktop::frameExtents(box.toULong()).isNull(), "the window manager framed it");
  const QRect outer = xdesktop::geometry(box.toULong());
  const QPoint offCentre = outer.center() - area.center();
  QVERIFY2(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
           qPrintable(QStringLiteral("%1,%2 off the middle").arg(offCentre.x()).arg(offCentre.y())));
  const QImage shot = shotOf(outer);
  saveShot(shot, shotName);
  const QColor title = shot.pixelColor(outer.width() / 4, kTitle / 2);
  QVERIFY2(inTitleGradient(title, look), qPrintable(QStringLiteral("title bar ") + title.name()));
  const QImage caption = shot.copy(outer.width() / 2 - 30, 4, 60, kTitle - 8);
  QVERIFY2(textContrast(caption) >= 4.5, qPrintable(QStringLiteral("caption contrast %1").arg(textContrast(caption))));
  QCOMPARE(shot.pixelColor(0, outer.height() / 2), look.frame);
  QCOMPARE(shot.pixelColor(1, outer.height() / 2), look.titleBottom);
  QCOMPARE(shot.pixelColor(outer.width() - 2, outer.height() - 2), look.titleBottom);
}

QHash<QString, QImage>& mainShots() {
  static QHash<QString, QImage> shots;
  return shots;
}

}  // namespace

class SkinsEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void everyWindowInEverySkin_data() {
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("dark");
    for (const QString& skin : kSkins) QTest::newRow(qPrintable(skin)) << skin << skin.startsWith(u"Dark");
  }
  void everyWindowInEverySkin() {
    QFETCH(QString, skin);
    QFETCH(bool, dark);
    Program program;
    QVERIFY(program.start(settingsWithSkin(skin)));
    const SkinLook& look = skins::lookFor(skin);
    struct Shown {
      int form;
      QString window;
      QSize client;
      QRect textArea;   // in the client area; empty: all of it
      QRect plainArea;  // in the client area, where no picture or page shows; empty: all of it
    };
    QList<Shown> windows = {{1, program.main, {519, 375}, {144, 319, 44, 13}, {328, 0, 185, 270}},
                            {2, {}, {385, 432}, {44, 339, 300, 13}, {}},
                            {3, {}, {359, 337}, {}, {}},
                            {4, {}, {465, 479}, {8, 432, 87, 13}, {0, 405, 465, 74}},
                            {5, {}, {376, 314}, {}, {}}};  // the about and support windows: their captions only
    for (Shown& shown : windows) {
      if (shown.form != 1) shown.window = program.open(shown.form);
      QVERIFY2(!shown.window.isEmpty(), qPrintable(QStringLiteral("Form%1 did not show").arg(shown.form)));
    }
    QTest::qWait(800);
    for (const Shown& shown : windows) {
      const Window id = shown.window.toULong();
      const QString name = QStringLiteral("Form%1 in %2").arg(shown.form).arg(skin);
      QVERIFY2(xdesktop::frameExtents(id).isNull(),
               qPrintable(name + QStringLiteral(": the window manager framed it")));
      xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), shown.window});
      QTest::qWait(300);
      const QRect outer = xdesktop::geometry(id);
      // The client keeps its design size inside our frame; the main window's menu bar sits above it.
      QCOMPARE(outer.width(), shown.client.width() + 2 * kBorder);
      QVERIFY(outer.height() >= shown.client.height() + kTitle + kBorder);
      const QImage window = shotOf(outer);
      saveShot(window, QStringLiteral("Form%1-%2").arg(shown.form).arg(skin.section(u' ', 0, 0)));
      if (shown.form == 1) mainShots()[skin] = window;
      const QRect client(kBorder, outer.height() - kBorder - shown.client.height(), shown.client.width(),
                         shown.client.height());
      const double luminance =
          meanLuminance(window.copy(shown.plainArea.isNull() ? client : shown.plainArea.translated(client.topLeft())));
      if (dark) {
        QVERIFY2(luminance < 0.35, qPrintable(name + QStringLiteral(": luminance %1").arg(luminance)));
      } else {
        QVERIFY2(luminance > 0.6, qPrintable(name + QStringLiteral(": luminance %1").arg(luminance)));
      }
      if (!shown.textArea.isNull()) {
        const QImage text = window.copy(shown.textArea.translated(client.topLeft()));
        QVERIFY2(textContrast(text) >= 4.5,
                 qPrintable(name + QStringLiteral(": text contrast %1").arg(textContrast(text))));
      }
      const QImage caption = window.copy(outer.width() / 2 - 40, 4, 80, kTitle - 8);
      QVERIFY2(textContrast(caption) >= 4.5,
               qPrintable(name + QStringLiteral(": caption contrast %1").arg(textContrast(caption))));
      // The title bar is ours: the skin's title colour across its middle.
      const QColor title = window.pixelColor(outer.width() / 4, kTitle / 2);
      QVERIFY2(inTitleGradient(title, look), qPrintable(name + QStringLiteral(": title bar ") + title.name()));
    }
    // The windows the skin gives its background colour show it in their bare places.
    const QRect client = program.mainClient();
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), program.main});
    QTest::qWait(300);
    const QColor bare = shotOf(QRect(client.topLeft() + QPoint(318, 200), QSize(1, 1))).pixelColor(0, 0);
    QVERIFY2(skins::contrast(bare, look.window) < 1.15, qPrintable(bare.name()));
  }

  // Every pair of skins apart by 30 levels on average over what the skin draws of the
  // main window: all of it but the video (black in every skin) and the site's frame.
  void skinsDifferFromEachOther() {
    if (mainShots().size() != kSkins.size()) QSKIP("needs every skin's main window");
    const QImage& any = mainShots()[kSkins[0]];
    const QPoint client(kBorder, any.height() - kBorder - 375);
    const QList<QRect> leftOut = {QRect(14, 16, 293, 265).translated(client),
                                  QRect(339, 280, 162, 81).translated(client)};
    QStringList table;
    for (int a = 0; a < kSkins.size(); ++a) {
      for (int b = a + 1; b < kSkins.size(); ++b) {
        const double apart = difference(mainShots()[kSkins[a]], mainShots()[kSkins[b]], leftOut);
        table.append(QStringLiteral("%1 vs %2: %3").arg(kSkins[a], kSkins[b]).arg(apart, 0, 'f', 1));
        QVERIFY2(apart >= 30, qPrintable(table.last()));
      }
    }
    qInfo("%s", qPrintable(table.join(QStringLiteral("; "))));
  }

  void storedSkinAndFallback_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("inForce");
    QTest::newRow("no settings file") << QByteArray() << QStringLiteral("Стандартний (internal)");
    QTest::newRow("Dark stored") << settingsWithSkin(QStringLiteral("Dark (internal)"))
                                 << QStringLiteral("Dark (internal)");
    QTest::newRow("other letter case") << settingsWithSkin(QStringLiteral("dark (internal)"))
                                       << QStringLiteral("WLM (internal)");
    QTest::newRow("empty value") << settingsWithSkin(QString()) << QStringLiteral("WLM (internal)");
    QTest::newRow("misspelt") << settingsWithSkin(QStringLiteral("Calcium")) << QStringLiteral("WLM (internal)");
  }
  void storedSkinAndFallback() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, inForce);
    Program program;
    QVERIFY(program.start(settings));
    const QRect client = program.mainClient();
    const QColor bare = shotOf(QRect(client.topLeft() + QPoint(318, 200), QSize(1, 1))).pixelColor(0, 0);
    QVERIFY2(skins::contrast(bare, skins::lookFor(inForce).window) < 1.15, qPrintable(bare.name()));
    QVERIFY(program.closeWithAltF4());
    QCOMPARE(program.storedSkin(), inForce);
  }

  void hiddenWindowShownAfterChangeAndMenus() {
    Program program;
    QVERIFY(program.start(settingsWithSkin(QStringLiteral("WLM (internal)"))));
    QVERIFY(program.chooseSkin(3));  // Dark
    QString about = program.open(3);
    if (about.isEmpty()) about = program.open(3);  // F1 lost to a menu still closing
    QVERIFY(!about.isEmpty());
    const QRect outer = program.outer(about);
    const QImage shot = shotOf(outer);
    saveShot(shot, QStringLiteral("about-after-change"));
    QVERIFY(meanLuminance(shot.copy(kBorder, kTitle, 359, 337)) < 0.35);

    // The main menu in Dark, its icon column included.
    const SkinLook& dark = skins::lookFor(QStringLiteral("Dark (internal)"));
    const QString menu = program.openMenu();
    QVERIFY(!menu.isEmpty());
    const QImage menuShot = shotOf(xdesktop::geometry(menu.toULong()));
    saveShot(menuShot, QStringLiteral("menu-Dark"));
    QCOMPARE(menuShot.pixelColor(menuShot.width() - 4, menuShot.height() - 3), dark.menuBack);
    QVERIFY(skins::contrast(menuShot.pixelColor(4, menuShot.height() - 3), dark.iconColumn) < 1.1);
    QVERIFY(textContrast(menuShot) >= 4.5);
    xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(program.closeWithAltF4());
    QCOMPARE(program.storedSkin(), QStringLiteral("Dark (internal)"));
  }

  void errorBoxInSkin() {
    Program program;
    // settings.ini is a folder: the settings write at exit fails and the error box shows.
    QVERIFY(QDir(program.run.folder()).mkdir(QStringLiteral("settings.ini")));
    QVERIFY(program.start(QByteArray()));
    QVERIFY(program.chooseSkin(3));  // Dark
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), program.main});
    xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    const QString box = program.waitForBox();
    QVERIFY(!box.isEmpty());
    QTest::qWait(500);
    const QImage shot = shotOf(xdesktop::geometry(box.toULong()));
    saveShot(shot, QStringLiteral("error-box-Dark"));
    QVERIFY(meanLuminance(shot) < 0.35);
    QVERIFY(textContrast(shot) >= 4.5);
    // Pressed on the active box, as a user does. xdotool's "key --window" sends the release to the window it
    // names: once the box has gone on the press, the release is lost and Return stays down for later programs.
    QVERIFY(xdesktop::dismiss(box, QStringLiteral("Return")));
    QVERIFY(program.run.waitForExit(20000));
  }

  // The information box, from a copy button of the project-support window, and the
  // error box, from the settings write at exit that fails: in every skin both wear the
  // skin's frame, centred (the information box on the screen, the error box on the work
  // area); the information box moves when its title bar is dragged, and each closes with
  // its title bar's close button. Without skins the window manager frames them.
  void messageBoxesInEverySkin_data() {
    QTest::addColumn<QString>("skin");  // empty: the program runs without skins
    for (const QString& skin : kSkins) QTest::newRow(qPrintable(skin)) << skin;
    QTest::newRow("without skins") << QString();
  }
  void messageBoxesInEverySkin() {
    QFETCH(QString, skin);
    const bool skinned = !skin.isEmpty();
    const QString name = skinned ? skin.section(u' ', 0, 0) : QStringLiteral("none");
    Program program;
    if (!skinned) program.withoutSkins();
    QVERIFY(program.start(skinned ? settingsWithSkin(skin) : QByteArray()));
    const QString support = program.open(5);
    QVERIFY(!support.isEmpty());
    const QRect supportClient(program.outer(support).topLeft() + QPoint(program.border, program.title),
                              QSize(376, 314));
    xdesktop::click(supportClient.topLeft() + QRect(136, 64, 113, 16).center(), 1);  // Button1
    const QString box = program.waitForBox();
    QVERIFY(!box.isEmpty());
    QTest::qWait(500);
    QRect outer = program.outer(box);
    saveShot(shotOf(QGuiApplication::primaryScreen()->geometry()), QStringLiteral("message-box-screen-") + name);
    if (!skinned) {
      QVERIFY(!xdesktop::frameExtents(box.toULong()).isNull());
      QVERIFY(xdesktop::dismiss(box, QStringLiteral("Return")));
    } else {
      checkBox(box, skin, QGuiApplication::primaryScreen()->geometry(), QStringLiteral("message-box-") + name);
      if (QTest::currentTestFailed()) return;
      const QPoint grip = outer.topLeft() + QPoint(outer.width() / 3, kTitle / 2);
      const QPoint shift(-150, 90);
      pressAndDrag(grip, shift, 5, 60);
      releaseMouse();
      QTest::qWait(400);
      QCOMPARE(program.outer(box).topLeft(), outer.topLeft() + shift);
      outer = program.outer(box);
      xdesktop::click(outer.topLeft() + QPoint(outer.width() - 5 - 18 + 10, 13), 1);
      QTRY_VERIFY_WITH_TIMEOUT(!xdesktop::viewable(box.toULong()), 5000);
    }
    QVERIFY(xdesktop::viewable(support.toULong()));

    // settings.ini becomes a folder: the settings write at exit fails and the error box shows.
    QFile::remove(program.run.folder() + QStringLiteral("settings.ini"));
    QVERIFY(QDir(program.run.folder()).mkdir(QStringLiteral("settings.ini")));
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), program.main});
    xdesktop::xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    const QString error = program.waitForBox();
    QVERIFY(!error.isEmpty());
    QTest::qWait(500);
    saveShot(shotOf(QGuiApplication::primaryScreen()->geometry()), QStringLiteral("error-box-screen-") + name);
    if (!skinned) {
      QVERIFY(!xdesktop::frameExtents(error.toULong()).isNull());
      QVERIFY(xdesktop::dismiss(error, QStringLiteral("Return")));
    } else {
      checkBox(error, skin, QGuiApplication::primaryScreen()->availableGeometry(), QStringLiteral("error-box-") + name);
      if (QTest::currentTestFailed()) return;
      const QRect frame = program.outer(error);
      xdesktop::click(frame.topLeft() + QPoint(frame.width() - 5 - 18 + 10, 13), 1);
    }
    QVERIFY(program.run.waitForExit(20000));
    QCOMPARE(program.run.exitCode(), 0);
  }

  // Our title bar's buttons; the window manager still lists the window with its title and icon.
  void titleBarButtonsAndTaskbar() {
    Program program;
    QVERIFY(program.start(QByteArray()));
    const Window main = program.main.toULong();
    QVERIFY(xdesktop::onTaskbar(main));
    QVERIFY(
        xdesktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), program.main, QStringLiteral("_NET_WM_NAME")})
            .contains(u"Kvelora 1.3"));
    QVERIFY(
        xdesktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), program.main, QStringLiteral("_NET_WM_ICON")})
            .contains(u"Icon"));
    const QRect outer = program.outer(program.main);
    const QPoint close(outer.right() - 5 - 18 + 10, 13), minimise = close - QPoint(23, 0);
    xdesktop::click(outer.topLeft() + QPoint(minimise.x() - outer.left(), minimise.y()), 1);
    QTRY_COMPARE_WITH_TIMEOUT(xdesktop::wmState(main), QStringLiteral("Iconic"), 5000);
    xdesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), program.main});
    QTRY_COMPARE_WITH_TIMEOUT(xdesktop::wmState(main), QStringLiteral("Normal"), 5000);

    const QString settings = program.open(2);
    QVERIFY(!settings.isEmpty());
    const QRect box = program.outer(settings);
    xdesktop::click(box.topLeft() + QPoint(box.width() - 5 - 18 + 10, 13), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!xdesktop::viewable(settings.toULong()), 5000);
    QVERIFY(xdesktop::viewable(main));
  }

  void dragByTitleBar_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("outline");
    QTest::newRow("main window") << 1 << false;
    QTest::newRow("settings window") << 2 << true;
    QTest::newRow("about window") << 3 << true;
    QTest::newRow("elite channels window") << 4 << false;
    QTest::newRow("project-support window") << 5 << false;
  }
  void dragByTitleBar() {
    QFETCH(int, form);
    QFETCH(bool, outline);
    Program program;
    QVERIFY(program.start(QByteArray()));
    const QString window = form == 1 ? program.main : program.open(form);
    QVERIFY(!window.isEmpty());
    const QRect before = program.outer(window);
    const QPoint grip = before.topLeft() + QPoint(before.width() / 3, kTitle / 2);
    const QPoint shift(-150, 90);
    pressAndDrag(grip, shift, 5, 60);
    QTest::qWait(300);
    // While the button is held: either the window itself or only its outline has moved.
    QList<QRect> others;
    for (const Window id : xdesktop::visibleWindowsOf(program.pid())) {
      if (QString::number(id) != window) others << xdesktop::geometry(id);
    }
    const bool outlineThere = others.contains(QRect(before.topLeft() + shift, before.size()));
    QCOMPARE(outlineThere, outline);
    QCOMPARE(program.outer(window).topLeft(), outline ? before.topLeft() : before.topLeft() + shift);
    releaseMouse();
    QTest::qWait(400);
    QCOMPARE(program.outer(window).topLeft(), before.topLeft() + shift);
  }

  void snapsWhileDragged_data() {
    QTest::addColumn<int>("snapBuffer");
    QTest::addColumn<int>("gap");  // of the window's left edge from the screen's, after the drag
    QTest::addColumn<bool>("snaps");
    QTest::newRow("frame distance, 7 px") << 0 << 7 << true;
    QTest::newRow("frame distance, 25 px") << 0 << 25 << false;
    QTest::newRow("snap buffer 100, 70 px") << 100 << 70 << true;
  }
  void snapsWhileDragged() {
    QFETCH(int, snapBuffer);
    QFETCH(int, gap);
    QFETCH(bool, snaps);
    Program program;
    QVERIFY(program.start(
        cp1251::encode(QStringLiteral("[Налаштування]\r\nПрилягання до екрану:=%1\r\n").arg(snapBuffer))));
    const QRect before = program.outer(program.main);
    const QPoint grip = before.topLeft() + QPoint(before.width() / 3, kTitle / 2);
    const QPoint shift(gap - before.left(), 0);
    pressAndDrag(grip, shift, 6, 40);
    releaseMouse();
    QTest::qWait(600);
    QCOMPARE(program.outer(program.main).left(), snaps ? 0 : gap);
  }
};

QTEST_MAIN(SkinsEndToEnd)
#include "test_e2e_skins.moc"
