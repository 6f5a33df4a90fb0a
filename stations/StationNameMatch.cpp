#include "stations/StationNameMatch.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>

namespace stations {
namespace {

// Latin small letters and the Cyrillic small letters they look like, in either case
// (B and В, H and Н, T and Т look alike as capitals only; names are compared case folded).
constexpr std::pair<char16_t, char16_t> kLookAlikes[] = {
    {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'i', u'і'}, {u'k', u'к'},
    {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'}, {u'y', u'у'}, {u'ï', u'ї'},
};

char16_t toCyrillic(char16_t c) {
  for (const auto& [latin, cyrillic] : kLookAlikes)
    if (c == latin) return cyrillic;
  return c;
}

char16_t toLatin(char16_t c) {
  for (const auto& [latin, cyrillic] : kLookAlikes)
    if (c == cyrillic) return latin;
  return c;
}

bool isLatinLetter(QChar c) { return c.isLetter() && c.script() == QChar::Script_Latin; }
bool isCyrillicLetter(QChar c) { return c.isLetter() && c.script() == QChar::Script_Cyrillic; }

// A leading row number: "16. ", "10.".
QString withoutRowNumber(const QString& name) {
  thread_local const QRegularExpression rowNumber(QStringLiteral("^\\s*\\d{1,4}\\s*\\.\\s*"));
  return QString(name).remove(rowNumber);
}

// The words of a name: runs of characters that are neither punctuation nor white
// space. keepSymbols: "+" and the like belong to a word ("1+1"); without, they part words.
QStringList wordsOf(const QString& name, bool keepSymbols) {
  QStringList words;
  QString word;
  for (const QChar c : name) {
    const bool part = c.isLetterOrNumber() || c.isMark() || (keepSymbols && c.isSymbol());
    if (part) {
      word += c;
    } else if (!word.isEmpty()) {
      words.append(word);
      word.clear();
    }
  }
  if (!word.isEmpty()) words.append(word);
  return words;
}

// One word as compared: case folded, look-alikes made Cyrillic, "FM" made "ФМ".
QString comparedWord(const QString& word) {
  QString out = word.toCaseFolded();
  for (QChar& c : out) c = QChar(toCyrillic(c.unicode()));
  if (out == QStringLiteral("fм")) out = QStringLiteral("фм");
  return out;
}

// Words too common in station names to search by.
bool isGenericWord(const QString& word) {
  thread_local const QSet<QString> generic = [] {
    QSet<QString> set;
    for (const char16_t* w : {u"радіо", u"радио", u"radio", u"фм", u"fm", u"тв", u"tv", u"канал", u"kanal"})
      set.insert(comparedWord(QString::fromUtf16(w)));
    return set;
  }();
  return generic.contains(comparedWord(word));
}

// The word in one script, where every letter of the other script in it has a
// look-alike; nothing when some letter has none.
std::optional<QString> inScript(const QString& word, bool cyrillic) {
  QString out = word.toCaseFolded();
  for (QChar& c : out) {
    const bool foreign = cyrillic ? isLatinLetter(c) : isCyrillicLetter(c);
    if (!foreign) continue;
    const char16_t mapped = cyrillic ? toCyrillic(c.unicode()) : toLatin(c.unicode());
    if (mapped == c.unicode()) return std::nullopt;
    c = QChar(mapped);
  }
  return out;
}

bool isLesserTvEntry(const QString& name) {
  return name.contains(QStringLiteral("[Not 24/7]"), Qt::CaseInsensitive) ||
         name.contains(QStringLiteral("[Offline]"), Qt::CaseInsensitive);
}

// The name as compared, with no row number to drop: directories' names may well start
// with a number and a dot ("101.ru", "104.5 FM").
QString comparedName(const QString& name) {
  QString out;
  for (const QString& word : wordsOf(name.normalized(QString::NormalizationForm_C), true)) out += comparedWord(word);
  return out;
}

}  // namespace

QString normalisedName(const QString& label) { return comparedName(withoutRowNumber(label)); }

QString withoutPlaylistNotes(const QString& name) {
  thread_local const QRegularExpression notes(QStringLiteral("\\[[^\\]]*\\]|\\(\\s*\\d{3,4}\\s*[pPiI]\\s*\\)"));
  return QString(name).remove(notes).simplified();
}

std::optional<Station> chooseMatch(const QString& label, const QList<Station>& candidates, NameSource source) {
  const QString wanted = normalisedName(label);
  if (wanted.isEmpty()) return std::nullopt;
  const bool tv = source == NameSource::tvPlaylist;
  const Station* lesser = nullptr;  // a TV channel marked as not always on, if nothing better comes
  for (const Station& candidate : candidates) {
    if (comparedName(tv ? withoutPlaylistNotes(candidate.name) : candidate.name) != wanted) continue;
    if (!tv || !isLesserTvEntry(candidate.name)) return candidate;
    if (!lesser) lesser = &candidate;
  }
  if (lesser) return *lesser;
  return std::nullopt;
}

QStringList searchTexts(const QString& label) {
  const QStringList words = wordsOf(withoutRowNumber(label.normalized(QString::NormalizationForm_C)), false);
  QString chosen;
  for (const QString& word : words)
    if (!isGenericWord(word) && word.size() > chosen.size()) chosen = word;
  if (chosen.isEmpty())
    for (const QString& word : words)
      if (word.size() > chosen.size()) chosen = word;
  if (chosen.isEmpty()) return {};

  QStringList texts{chosen};
  const bool hasLatin = std::any_of(chosen.begin(), chosen.end(), isLatinLetter);
  const bool hasCyrillic = std::any_of(chosen.begin(), chosen.end(), isCyrillicLetter);
  if (hasLatin)
    if (const std::optional<QString> cyrillic = inScript(chosen, true)) texts.append(*cyrillic);
  if (hasCyrillic)
    if (const std::optional<QString> latin = inScript(chosen, false)) texts.append(*latin);
  QStringList distinct;
  for (const QString& text : std::as_const(texts))
    if (!distinct.contains(text, Qt::CaseInsensitive)) distinct.append(text);
  return distinct;
}

}  // namespace stations
