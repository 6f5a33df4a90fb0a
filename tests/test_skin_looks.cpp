// Every text of every skin against every background it is drawn on, by the WCAG
// contrast ratio: normal and disabled text on the window, its backdrop gradient,
// the fields and the button faces (plain, hovered, pressed), the link and the
// ticker on the window, selected text, tooltips, menus and the title bar's caption
// (active and inactive), the glyphs of the title-bar buttons; and the keyboard's
// focus ring against what it surrounds. AA asks for 4.5 at least for text and 3 for
// a part of a control. The table is printed.
#include <QtTest>

#include "skins/SkinLook.h"
#include "skins/SkinTable.h"

namespace {

struct Pair {
  QString what;
  QColor ink;
  QList<QColor> grounds;
  double least = 4.5;  // AA for text; 3 for a part of a control, such as the focus ring
};

QList<QColor> colours(const QGradientStops& stops) {
  QList<QColor> result;
  for (const auto& stop : stops) result.append(stop.second);
  return result;
}

QList<Pair> pairsOf(const SkinLook& look) {
  QList<QColor> faces;
  for (bool hovered : {false, true}) {
    for (bool pressed : {false, true}) faces += colours(look.buttonStops(hovered, pressed));
  }
  const QList<QColor> window = QList<QColor>{look.window} + colours(look.backdropStops());
  return {
      {QStringLiteral("text on the window"), look.text, window},
      {QStringLiteral("ticker on the window"), look.text, window},
      {QStringLiteral("text in fields"), look.text, {look.base}},
      {QStringLiteral("text on buttons"), look.text, faces},
      {QStringLiteral("disabled text"), look.disabledText, window + QList<QColor>{look.base}},
      // A disabled button is neither hovered nor pressed.
      {QStringLiteral("disabled button text"), look.disabledText, colours(look.buttonStops(false, false))},
      {QStringLiteral("link"), look.link, window},
      {QStringLiteral("selected text"), look.highlightedText, {look.highlight}},
      {QStringLiteral("tooltip"), look.text, {look.tip}},
      {QStringLiteral("menu"), look.text, {look.menuBack, look.iconColumn}},
      {QStringLiteral("caption"), look.titleText, colours(look.titleStops(true)) + colours(look.titleStops(false))},
      {QStringLiteral("title-bar button glyphs"), look.text, faces},
      {QStringLiteral("focus ring"), look.focus, window + faces + QList<QColor>{look.base}, 3.0},
  };
}

}  // namespace

class SkinLooksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyTextReadsInEverySkin() {
    QStringList table{QStringLiteral("| Text | ") + QStringLiteral("Стандартний | WLM | Calcium | Dark |")};
    QList<QStringList> rows;
    QStringList failures;
    for (const skins::SkinEntry& skin : skins::table()) {
      const QList<Pair> pairs = pairsOf(skins::lookFor(skin.name));
      for (int i = 0; i < pairs.size(); ++i) {
        double lowest = 21;
        for (const QColor& ground : pairs[i].grounds) lowest = qMin(lowest, skins::contrast(pairs[i].ink, ground));
        if (rows.size() <= i) rows.append(QStringList{pairs[i].what});
        rows[i].append(QString::number(lowest, 'f', 1));
        if (lowest < pairs[i].least)
          failures.append(QStringLiteral("%1, %2: %3").arg(skin.caption, pairs[i].what).arg(lowest));
      }
    }
    for (const QStringList& row : rows)
      table.append(QStringLiteral("| ") + row.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
    qInfo("%s", qPrintable(table.join(u'\n')));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
  }
};

QTEST_MAIN(SkinLooksTest)
#include "test_skin_looks.moc"
