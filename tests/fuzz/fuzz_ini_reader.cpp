// libFuzzer target for the INI reader: any bytes parse, unknown content is written
// back byte for byte, and a value written is read back.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Cp1251.h"
#include "settings/IniText.h"
#include "settings/IniValues.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A name that cannot change the structure of a line when written.
bool plainName(const QString& name) {
  if (name.isEmpty() || name.front().isSpace() || name.back().isSpace()) return false;
  for (QChar c : name) {
    if (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'\r' || c == u'\n' || c == u'\t') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes choose a section and a key; the whole input is the file.
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = cp1251::decode(bytes);
  const QString section = text.left(6).trimmed();
  const QString key = text.mid(6, 6).trimmed();

  IniText ini(text);
  check(cp1251::encode(ini.text()) == bytes);  // nothing changes by being read

  if (const std::optional<QString> stored = ini.value(section, key)) {
    check(inivalues::cutText(*stored).size() <= inivalues::kMaxTextBytes);
    if (const std::optional<int> number = inivalues::parseInteger(*stored)) {
      check(inivalues::parseInteger(inivalues::formatInteger(*number)) == number);
    }
  }
  ini.value(QStringLiteral("s"), QStringLiteral("k"));

  if (plainName(section) && plainName(key)) {
    ini.setValue(section, key, QStringLiteral("v1"));
    check(ini.value(section, key) == QStringLiteral("v1"));
    IniText reread(ini.text());
    check(reread.value(section, key) == QStringLiteral("v1"));
  }
  return 0;
}
