#pragma once
// The recorder, wired into the program: it follows the player (the stream reader's
// bytes and titles, the record of what plays), "Записати" (Ctrl+R) is a checkable item
// at the end of the main menu and of the tray menu, behind a separator, and the
// stations window gets its "Записи" page. Made after the windows and gone before
// them; going, it closes the file being written. GUI thread.
#include <QObject>
#include <QString>

#include <memory>

class MediaPlayer;
class QAction;
namespace recording {
class Recorder;
class RecordingsFolder;
}  // namespace recording

// Feeds the recorder from the player: the reader's stream in order, the station's
// name and title encoding, and the end of a stream (another station, stop, failure)
// stops recording, saying why. What the reader does not read (a player with none,
// HLS, TV) is recorded by opening its locator again, with the station's headers.
void followPlayer(recording::Recorder* recorder, MediaPlayer* player);

class RecordingWiring : public QObject {
  Q_OBJECT
 public:
  RecordingWiring();
  ~RecordingWiring() override;

  recording::Recorder* recorder() const { return recorder_.get(); }
  QAction* recordAction() const { return record_; }
  QString folderPath() const;  // where recordings go now

 private:
  void toggled(bool on);

  std::unique_ptr<recording::RecordingsFolder> folder_;
  std::unique_ptr<recording::Recorder> recorder_;
  QAction* record_ = nullptr;
};
