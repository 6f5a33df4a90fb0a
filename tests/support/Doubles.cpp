/*
 * Implements the recording doubles. Each player operation first calls check, which throws
 * KveloraError while the operation's name is in failing, so a refused call leaves no trace in
 * calls and changes no value. A name stays in failing until a test removes it. The browser's
 * failNext, by contrast, fails only once.
 */
#include "support/Doubles.h"

#include "platform/Error.h"

int RecordingPlayer::urlWrites() const {
  int count = 0;
  // setStream goes through setURL, so its calls are counted here too.
  for (const QString& call : calls) count += call.startsWith(QStringLiteral("URL=")) ? 1 : 0;
  return count;
}

void RecordingPlayer::check(const QString& operation) const {
  if (failing.contains(operation)) throw KveloraError(QStringLiteral("The player refused ") + operation);
}

void RecordingPlayer::setURL(const QString& value) {
  check(QStringLiteral("URL"));
  calls.append(QStringLiteral("URL=") + value);
  url = value;
  announceLocator(value);
  // Reset after announcing the locator; setStream depends on this and writes its own headers
  // afterwards.
  headers = StreamHeaders();
}

void RecordingPlayer::setStream(const QString& value, const StreamHeaders& streamHeaders) {
  // setURL must run first: it empties headers, and the next line restores the ones given.
  setURL(value);
  headers = streamHeaders;
}

QString RecordingPlayer::status() const {
  check(QStringLiteral("status"));
  // status() is const but must still be recorded, hence the cast; state() shares the "status"
  // failure but is not recorded.
  const_cast<RecordingPlayer*>(this)->calls.append(QStringLiteral("status"));
  return statusText;
}

PlayerStatus RecordingPlayer::state() const {
  check(QStringLiteral("status"));
  return stateValue;
}

void RecordingPlayer::setFullScreen(bool on) {
  check(QStringLiteral("fullScreen"));
  calls.append(QStringLiteral("fullScreen=%1").arg(on ? 1 : 0));
}

void RecordingPlayer::play() {
  check(QStringLiteral("play"));
  calls.append(QStringLiteral("play"));
}

void RecordingPlayer::pause() {
  check(QStringLiteral("pause"));
  calls.append(QStringLiteral("pause"));
}

void RecordingPlayer::stop() {
  check(QStringLiteral("stop"));
  calls.append(QStringLiteral("stop"));
}

void RecordingPlayer::setVolume(int volume) {
  check(QStringLiteral("volume"));
  calls.append(QStringLiteral("volume=%1").arg(volume));
  volumeValue = volume;
  announceVolume(volume);
}

void RecordingPlayer::reportStatus(const QString& text) {
  statusText = text;
  Q_EMIT StatusChange();
}

void RecordingBrowser::Navigate(const QString& url) {
  if (failNext) {
    // Cleared before throwing, so only the next navigation fails and the refused address is not
    // recorded.
    failNext = false;
    throw KveloraError(QStringLiteral("The browser refused ") + url);
  }
  navigations.append(url);
}

void RecordingClipboard::setText(const QString& text) {
  if (fail) throw KveloraError(QStringLiteral("Cannot open clipboard"));
  texts.append(text);
}
