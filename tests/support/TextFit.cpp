/*
 * Measures a label's text line by line against its contents rectangle, using the label's own font,
 * and joins each line that is too wide and any height that is too tall into one message separated
 * by semicolons.
 */
#include "support/TextFit.h"

#include <QFontMetrics>
#include <QLabel>

QString textOverflow(const QLabel* label) {
  const QFontMetrics metrics(label->font());
  const QRect box = label->contentsRect();
  const QStringList lines = label->text().split(u'\n');
  QStringList problems;
  for (const QString& line : lines) {
    const int width = metrics.horizontalAdvance(line);
    if (width > box.width()) {
      problems << QStringLiteral("\"%1\" is %2 pixels wide in a %3-pixel box").arg(line).arg(width).arg(box.width());
    }
  }
  // The first line takes the font's full height and each further line one line spacing: three
  // lines with height 13 and spacing 15 need 2*15+13 = 43 pixels.
  const int height = int(lines.size() - 1) * metrics.lineSpacing() + metrics.height();
  if (height > box.height()) {
    problems
        << QStringLiteral("%1 lines need %2 pixels in a %3-pixel box").arg(lines.size()).arg(height).arg(box.height());
  }
  return problems.join(QStringLiteral("; "));
}
