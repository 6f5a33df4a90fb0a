// Plays a stream and records it into a folder until it is killed, for the recorders'
// tests to kill mid-song (a radio stream) or mid-recording (HLS, opened again).
// Prints "writing <path>" each time a file begins. The sound goes into a WAV file
// no one reads.
// Usage: recorder_run URL FOLDER WAV
#include <QApplication>
#include <QFileInfo>

#include <cstdio>

#include "app/RecordingWiring.h"
#include "player/StreamReader.h"
#include "player/VlcPlayer.h"
#include "recording/Recorder.h"
#include "support/SilentPlayer.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: recorder_run URL FOLDER WAV\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString url = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  PlayerOptions options;
  options.vlcArguments = silentVlcArguments(QString::fromLocal8Bit(argv[3]));
  VlcPlayer player(nullptr, options);
  recording::Recorder recorder;
  followPlayer(&recorder, &player);
  QObject::connect(
      player.streamReader(), &StreamReader::audioRead, &recorder,
      [&] {
        if (!recorder.isRecording() && recorder.canRecord()) recorder.start(folder);
      },
      Qt::QueuedConnection);
  // A stream the reader does not read (HLS) is recorded by opening it again, once it plays.
  QObject::connect(player.nowPlaying(), &NowPlaying::stateChanged, &recorder, [&](const PlayerStatus& status) {
    if (status.state == PlayerState::Playing && !recorder.isRecording() && !recorder.canRecord() && recorder.canCopy())
      recorder.start(folder);
  });
  QObject::connect(&recorder, &recording::Recorder::statusChanged, [&] {
    if (!recorder.currentFile().isEmpty()) {
      std::printf("writing %s\n", qUtf8Printable(recorder.currentFile()));
      std::fflush(stdout);
    }
  });
  player.choose(StationChoice{QStringLiteral("Тест"), url, {}, {}, titles::Encoding::Auto});
  return QApplication::exec();
}
