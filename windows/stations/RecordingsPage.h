#pragma once
// The "Записи" page of the stations window: whether a recording runs and which file
// it writes, the "Записати" toggle, and the recordings in the recordings folder,
// newest first, to play (double click or Enter), to show in their folder, or to move to
// the trash (Delete); the folder can be changed. The folder is read, and files moved
// to the trash, on a worker thread; the list follows each file the recorder finishes.
// GUI thread.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "player/NowPlaying.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
namespace recording {
class Recorder;
class RecordingsFolder;
}  // namespace recording

class RecordingsPage : public QWidget {
  Q_OBJECT
 public:
  // record: the program's "Записати" action, which the page's button triggers.
  RecordingsPage(recording::Recorder* recorder, recording::RecordingsFolder* folder, QAction* record, QWidget* parent);

  QLabel* status;             // what the recorder does
  QPushButton* recordButton;  // "Записати", checked while recording
  QListWidget* list;          // the recordings, newest first
  QPushButton* playButton;    // "Грати"
  QPushButton* openButton;    // "Відкрити теку"
  QPushButton* trashButton;   // "У кошик"
  QPushButton* folderButton;  // "Тека…": choose another folder
  QLabel* folderLabel;        // the folder in use
  QLabel* message;            // what happened to the last action

  // Reads the folder again (on a worker thread); listed() follows.
  void refresh();
  // Moves a recording to the trash (on a worker thread); listed() follows.
  void moveToTrash(const QString& name);

 Q_SIGNALS:
  void play(const StationChoice& station);
  void listed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showStatus();
  void showFiles(const QStringList& names);
  QString currentPath() const;
  void chooseFolder();

  QPointer<recording::Recorder> recorder_;
  recording::RecordingsFolder* folder_;
};
