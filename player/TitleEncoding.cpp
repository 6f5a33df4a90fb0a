#include "player/TitleEncoding.h"

#include <QStringDecoder>

#include <array>

#include "platform/Cp1251.h"

namespace titles {

namespace {

// KOI8-U's upper half, 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kKoi8u = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580, 0x2584,
    0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248, 0x2264, 0x2265,
    0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451, 0x0454, 0x2554, 0x0456,
    0x0457, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x0491, 0x255D, 0x255E, 0x255F, 0x2560, 0x2561, 0x0401,
    0x0404, 0x2563, 0x0406, 0x0407, 0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x0490, 0x256C, 0x00A9, 0x044E,
    0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C,
    0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437,
    0x0448, 0x044D, 0x0449, 0x0447, 0x044A, 0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422,
    0x0423, 0x0416, 0x0412, 0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// How often each lower-case letter comes in Ukrainian and Russian text, per thousand
// letters (the two languages averaged; the letters of one only count for it).
int frequency(char16_t letter) {
  switch (letter) {
    case u'о': return 100;
    case u'а': return 76;
    case u'е': return 65;
    case u'и': return 65;
    case u'н': return 65;
    case u'т': return 58;
    case u'і': return 50;
    case u'р': return 46;
    case u'в': return 46;
    case u'с': return 50;
    case u'л': return 40;
    case u'к': return 35;
    case u'м': return 31;
    case u'д': return 31;
    case u'у': return 30;
    case u'п': return 28;
    case u'я': return 20;
    case u'з': return 18;
    case u'ь': return 16;
    case u'ы': return 10;
    case u'г': return 15;
    case u'б': return 16;
    case u'ч': return 13;
    case u'й': return 10;
    case u'х': return 9;
    case u'ж': return 8;
    case u'ш': return 7;
    case u'ю': return 6;
    case u'ц': return 5;
    case u'ї': return 5;
    case u'щ': return 4;
    case u'є': return 4;
    case u'э': return 3;
    case u'ф': return 2;
    case u'ё': return 1;
    case u'ъ': return 1;
    case u'ґ': return 1;
    default: return 0;
  }
}

bool isCyrillic(QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; }

bool isVowel(QChar c) {
  static const QString kVowels = QStringLiteral("аеєиіїоуюяыэё");
  return kVowels.contains(c.toLower());
}

// How much a reading looks like Cyrillic text: frequent letters score, rare and
// foreign ones cost, box drawing and other symbols cost more, and so does a word
// whose case runs lower then upper ("рАДІО"), which is how the wrong one of the two
// encodings reads an ordinary capitalised word, and a word of three letters or more
// with no vowel ("тпл" for "РОК").
int plausibility(const QString& text) {
  int score = 0;
  bool previousLetter = false;
  bool previousLower = false;
  int wordLetters = 0;
  bool wordVowel = false;
  auto endWord = [&] {
    if (wordLetters >= 3 && !wordVowel) score -= 4;
    wordLetters = 0;
    wordVowel = false;
  };
  for (const QChar c : text) {
    if (isCyrillic(c)) {
      const int f = frequency(c.toLower().unicode());
      score += f >= 40 ? 3 : f >= 15 ? 2 : f >= 4 ? 1 : f > 0 ? -1 : -4;
      if (previousLetter && previousLower && c.isUpper()) score -= 4;
      previousLetter = true;
      previousLower = c.isLower();
      ++wordLetters;
      wordVowel = wordVowel || isVowel(c);
      continue;
    }
    endWord();
    previousLetter = c.isLetter();
    previousLower = c.isLower();
    if (c.unicode() < 0x80 || c == QChar(0x2014) || c == QChar(0x2013) || c == QChar(0x00AB) || c == QChar(0x00BB) ||
        c == QChar(0x2116))
      continue;
    score -= 6;  // box drawing, maths, stray symbols
  }
  endWord();
  return score;
}

}  // namespace

QString decodeKoi8u(const QByteArray& raw) {
  QString text;
  text.reserve(raw.size());
  for (const char byte : raw) {
    const auto b = static_cast<unsigned char>(byte);
    text.append(QChar(b < 0x80 ? char16_t(b) : kKoi8u[b - 0x80]));
  }
  return text;
}

Encoding guess(const QByteArray& raw) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(raw);  // decodes only once made a string
  if (!utf8.hasError()) return Encoding::Utf8;
  // Windows-1251 keeps the win on a tie or a near tie: it is by far the commoner.
  return plausibility(decodeKoi8u(raw)) > plausibility(cp1251::decode(raw)) + 2 ? Encoding::Koi8U
                                                                                : Encoding::Windows1251;
}

QString decode(const QByteArray& raw, Encoding chosen) {
  const Encoding encoding = chosen == Encoding::Auto ? guess(raw) : chosen;
  switch (encoding) {
    case Encoding::Koi8U: return decodeKoi8u(raw).trimmed();
    case Encoding::Windows1251: return cp1251::decode(raw).trimmed();
    case Encoding::Utf8:
    case Encoding::Auto: break;
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  return QString(utf8.decode(raw)).trimmed();
}

QString nameOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return QStringLiteral("utf-8");
    case Encoding::Windows1251: return QStringLiteral("windows-1251");
    case Encoding::Koi8U: return QStringLiteral("koi8-u");
    case Encoding::Auto: break;
  }
  return QString();
}

Encoding fromName(const QString& name) {
  for (const Encoding e : {Encoding::Utf8, Encoding::Windows1251, Encoding::Koi8U})
    if (name.compare(nameOf(e), Qt::CaseInsensitive) == 0) return e;
  return Encoding::Auto;
}

}  // namespace titles
