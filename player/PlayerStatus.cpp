#include "player/PlayerStatus.h"

#include <QStringDecoder>

#include "platform/Cp1251.h"

QString PlayerStatus::text() const {
  switch (state) {
    case PlayerState::Idle: return QString();
    case PlayerState::Connecting: return QStringLiteral("З'єднання...");
    case PlayerState::Buffering: return QStringLiteral("Буферизація: %1%").arg(bufferPercent);
    case PlayerState::Playing:
      return title.isEmpty() ? QStringLiteral("Відтворення") : QStringLiteral("Відтворення: ") + title;
    case PlayerState::Paused: return QStringLiteral("Пауза");
    case PlayerState::Stopped: return QStringLiteral("Зупинено");
    case PlayerState::NotFound: return QStringLiteral("Помилка: потік не знайдено");
    case PlayerState::Refused: return QStringLiteral("Помилка: сервер відхилив з'єднання");
    case PlayerState::NoAnswer: return QStringLiteral("Помилка: сервер не відповідає");
    case PlayerState::Ended: return QStringLiteral("Трансляцію перервано");
    case PlayerState::PlaylistLoop: return QStringLiteral("Помилка: список відтворення посилається сам на себе");
    case PlayerState::PlaylistTooDeep: return QStringLiteral("Помилка: забагато вкладених списків відтворення");
    case PlayerState::NotMedia: return QStringLiteral("Помилка: за адресою немає ні звуку, ні відео");
    case PlayerState::ServerError: return QStringLiteral("Помилка: збій на сервері трансляції");
    case PlayerState::RedirectLoop: return QStringLiteral("Помилка: сервер переадресовує по колу");
    case PlayerState::Reconnecting: return QStringLiteral("Перепідключення... (спроба %1)").arg(attempt);
    case PlayerState::Failed: return QStringLiteral("Помилка: потік не вдалося відтворити");
  }
  return QString();
}

QString playerUnavailableText() {
  return QStringLiteral("Відтворювач не запустився: бібліотеку libVLC або її модулі не знайдено");
}

QString decodeTitle(const QByteArray& raw) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(raw);
  return (utf8.hasError() ? cp1251::decode(raw) : text).trimmed();
}
