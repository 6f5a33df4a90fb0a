#include "support/PlayerProbes.h"

#include "player/MediaPlayer.h"

// Records each StatusChange with its time since construction. The player is the connection's
// context, so the log must outlive every report the player makes.
StatusLog::StatusLog(MediaPlayer& player) {
  clock.start();
  QObject::connect(&player, &MediaPlayer::StatusChange, &player, [this, &player] {
    texts.append(player.status());
    times.append(clock.elapsed());
  });
}

QStringList StatusLog::steps() const {
  QStringList result;
  for (QString text : texts) {
    // Every text that starts with the buffering word counts as that word alone, so a run of them
    // becomes one step. Only adjacent repeats merge.
    if (text.startsWith(QStringLiteral("Буферизація"))) text = QStringLiteral("Буферизація");
    if (result.isEmpty() || result.last() != text) result.append(text);
  }
  return result;
}

qint64 StatusLog::timeOf(const QString& text, int fromIndex) const {
  for (int i = fromIndex; i < texts.size(); ++i)
    if (texts[i] == text) return times[i];
  return -1;
}
