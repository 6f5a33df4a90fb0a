// The Windows-1251 codec: every byte decodes, and encoding maps what the code page
// lacks to '?', one per character the user sees.
#include <QtTest>

#include "platform/Cp1251.h"

// Each row pairs a text with the exact bytes cp1251::encode must give for it, from plain ASCII
// through Ukrainian letters and punctuation to characters the code page lacks.
class CodecTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void encodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("http://a.example:8000/x?y=1")
                           << QByteArray("http://a.example:8000/x?y=1");
    QTest::newRow("skin key") << QStringLiteral("Скін:") << QByteArray("\xD1\xEA\xB3\xED\x3A");
    QTest::newRow("capital I and Ve") << QStringLiteral("ІВ1") << QByteArray("\xB2\xC2\x31");
    QTest::newRow("ukrainian letters") << QStringLiteral("ЄєЇїҐґ") << QByteArray("\xAA\xBA\xAF\xBF\xA5\xB4");
    QTest::newRow("en dash, euro") << QStringLiteral("–€") << QByteArray("\x96\x88");
    QTest::newRow("lacking: CJK") << QStringLiteral("a中b") << QByteArray("a?b");
    // U+1F600 is two UTF-16 units in a QString, yet one '?' is expected, so encode replaces per
    // code point rather than per unit.
    QTest::newRow("lacking: emoji is one ?") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
  }
  void encodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(cp1251::encode(text), bytes);
  }

  // All 256 byte values must decode to exactly 256 characters and encode back unchanged, so no
  // byte decodes to something encode would turn into '?'.
  void everyByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = cp1251::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(cp1251::encode(text), all);
  }
};

QTEST_GUILESS_MAIN(CodecTest)
#include "test_codec.moc"
