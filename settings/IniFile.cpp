#include "settings/IniFile.h"

#include <QElapsedTimer>

#include "platform/Cp1251.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "settings/IniText.h"
#include "settings/IniValues.h"
#include "settings/SafeFile.h"

namespace {

// How long each read or write of a settings file held the GUI thread, logged when
// QT_LOGGING_RULES turns "kvelora.stall.info" on (tests feeding hostile files).
class AccessTimer {
 public:
  explicit AccessTimer(const char* what) : what_(what) {
    if (stallLog().isInfoEnabled()) clock_.start();
  }
  ~AccessTimer() {
    if (clock_.isValid()) qCInfo(stallLog, "settings file %s %lld us", what_, clock_.nsecsElapsed() / 1000);
  }
  AccessTimer(const AccessTimer&) = delete;
  AccessTimer& operator=(const AccessTimer&) = delete;

 private:
  const char* what_;
  QElapsedTimer clock_;
};

// The file's text for reading: what cannot be used reads as an empty file.
IniText load(const QString& fileName) {
  const AccessTimer timer("read");
  const safefile::Contents contents = safefile::read(fileName);
  return IniText(contents.state == safefile::Contents::State::read ? cp1251::decode(contents.bytes) : QString());
}

[[noreturn]] void refuse(const QString& fileName) {
  throw KveloraError(QStringLiteral("Unable to write to ") + fileName);
}

// A name or value as the file holds it: what Windows-1251 lacks becomes "?".
QString asStored(const QString& text) { return cp1251::decode(cp1251::encode(text)); }

// A line break inside a name or value would split its line and could forge other
// entries; it is written as a blank.
QString oneLine(QString text) {
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

}  // namespace

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const std::optional<QString> stored = load(fileName_).value(asStored(section), asStored(key));
  return stored ? inivalues::cutText(*stored) : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const std::optional<QString> stored = load(fileName_).value(asStored(section), asStored(key));
  if (!stored) return defaultValue;
  return inivalues::parseInteger(inivalues::cutText(*stored)).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) const {
  const AccessTimer timer("write");  // the flush to disk included
  // What is there but cannot be read is left alone: rewriting it from nothing would
  // lose every other value it holds.
  const safefile::Contents contents = safefile::read(fileName_);
  if (contents.state == safefile::Contents::State::unusable) refuse(fileName_);
  IniText text(cp1251::decode(contents.bytes));
  text.setValue(asStored(oneLine(section)), asStored(oneLine(key)), asStored(oneLine(value)));
  if (!safefile::write(fileName_, cp1251::encode(text.text()))) refuse(fileName_);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) const {
  WriteString(section, key, inivalues::formatInteger(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) const {
  WriteString(section, key, inivalues::formatFlag(value));
}
