#include "app/ListeningWiring.h"

#include <QDBusConnection>

#include "history/SongHistory.h"
#include "platform/Services.h"
#include "player/MediaPlayer.h"
#include "windows/Unit1.h"

std::unique_ptr<history::SongHistory> makeSongHistory() {
  auto songs = std::make_unique<history::SongHistory>(services().dataFolder, QDBusConnection::sessionBus(),
                                                      [] { return Form1 && Form1->isActiveWindow(); });
  services().history = songs->store();
  return songs;
}

// A song is heard while the player plays a title; any other state is silence.
void followPlayer(history::SongHistory* songs, const MediaPlayer* player) {
  const NowPlaying* record = player->nowPlaying();
  auto tell = [songs, record] {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (record->state().state == PlayerState::Playing && !record->title().isEmpty())
      // A station chosen by its locator alone is named by it, as the desktop's media controls name it.
      songs->heard(record->station().name.isEmpty() ? record->station().locator : record->station().name,
                   record->station().locator, record->title(), now);
    else if (record->state().state != PlayerState::Buffering)
      songs->silent(now);
  };
  QObject::connect(record, &NowPlaying::titleChanged, songs, tell);
  QObject::connect(record, &NowPlaying::stateChanged, songs, tell);
  QObject::connect(record, &NowPlaying::stationChanged, songs, tell);
}
