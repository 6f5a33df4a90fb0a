/*
 * Turns a PlayerStatus into the one line of status text the windows show, chosen by state and, for
 * a failure, by its cause; it also builds a failed status and forwards raw titles to the shared
 * decoder.
 */
#include "player/PlayerStatus.h"

#include "player/TitleEncoding.h"

namespace {

QString failureText(FailureCause cause) {
  switch (cause) {
    case FailureCause::NotFound: return QStringLiteral("Помилка: потік не знайдено");
    case FailureCause::Refused: return QStringLiteral("Помилка: сервер відхилив з'єднання");
    case FailureCause::NoAnswer: return QStringLiteral("Помилка: сервер не відповідає");
    case FailureCause::Ended: return QStringLiteral("Трансляцію перервано");
    case FailureCause::PlaylistLoop: return QStringLiteral("Помилка: список відтворення посилається сам на себе");
    case FailureCause::PlaylistTooDeep: return QStringLiteral("Помилка: забагато вкладених списків відтворення");
    case FailureCause::NotMedia: return QStringLiteral("Помилка: за адресою немає ні звуку, ні відео");
    case FailureCause::ServerError: return QStringLiteral("Помилка: збій на сервері трансляції");
    case FailureCause::RedirectLoop: return QStringLiteral("Помилка: сервер переадресовує по колу");
    case FailureCause::Unavailable:
      return QStringLiteral("Відтворювач не запустився: бібліотеку libVLC або її модулі не знайдено");
    case FailureCause::LocalEntries:
      return QStringLiteral("Помилка: список відтворення з мережі посилається лише на локальні файли");
    case FailureCause::Other: break;
  }
  // Other, and any cause value not listed, falls to the generic failure text.
  return QStringLiteral("Помилка: потік не вдалося відтворити");
}

}  // namespace

// Only state and cause are set; the title, percentage and attempt keep their defaults, so text()
// depends on the cause alone.
PlayerStatus PlayerStatus::failed(FailureCause cause) {
  PlayerStatus status;
  status.state = PlayerState::Failed;
  status.cause = cause;
  return status;
}

QString PlayerStatus::text() const {
  switch (state) {
    // Idle has nothing to show, so the status text is empty.
    case PlayerState::Idle: return QString();
    case PlayerState::Opening: return QStringLiteral("З'єднання...");
    // A bufferPercent of 45 shows as "45%" after the label.
    case PlayerState::Buffering: return QStringLiteral("Буферизація: %1%").arg(bufferPercent);
    case PlayerState::Playing:
      // With an empty title the text is the bare playing label; otherwise the title follows it
      // after a colon.
      return title.isEmpty() ? QStringLiteral("Відтворення") : QStringLiteral("Відтворення: ") + title;
    case PlayerState::Paused: return QStringLiteral("Пауза");
    case PlayerState::Stopped: return QStringLiteral("Зупинено");
    // Only the attempt number is shown; nextAttemptAt is not.
    case PlayerState::Reconnecting: return QStringLiteral("Перепідключення... (спроба %1)").arg(attempt);
    case PlayerState::Failed: return failureText(cause);
  }
  return QString();
}

// The encoding is guessed by titles::decode.
QString decodeTitle(const QByteArray& raw) { return titles::decode(raw); }
