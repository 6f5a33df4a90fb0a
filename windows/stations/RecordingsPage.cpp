/*
 * Builds the recordings page: the recorder's state at the top, a record button tied to a shared
 * action, and the files of the recordings folder, newest first, to play, trash or open. Every
 * file-system step (listing, making the folder, moving to the trash) goes to
 * stations::inBackground as a work function plus a function that takes its result on the page. The
 * list is read again when the page is shown, when the recorder finishes a file or recovers
 * leftovers, after a trash and after a folder is chosen. recorder may be null; then only the
 * folder line is kept up to date.
 */
#include "windows/stations/RecordingsPage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include "platform/Desktop.h"
#include "platform/Services.h"
#include "recording/Recorder.h"
#include "recording/RecordingsFolder.h"
#include "stations/Background.h"

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* widget = new QPushButton(caption, parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The recordings in `folder`, newest first; files still being written are left out.
QStringList recordingsIn(const QString& folder) {
  QStringList names;
  const QFileInfoList files = QDir(folder).entryInfoList(
      {QStringLiteral("*.mp3"), QStringLiteral("*.aac"), QStringLiteral("*.ogg"), QStringLiteral("*.ts")}, QDir::Files,
      QDir::Time);
  // Only file names are kept; currentPath() and moveToTrash() join them back onto the folder's
  // path.
  for (const QFileInfo& file : files) names.append(file.fileName());
  return names;
}

}  // namespace

RecordingsPage::RecordingsPage(recording::Recorder* recorder, recording::RecordingsFolder* folder, QAction* record,
                               QWidget* parent)
    : QWidget(parent), recorder_(recorder), folder_(folder) {
  status = new QLabel(this);
  status->setObjectName(QStringLiteral("recordingStatus"));
  status->setWordWrap(true);
  status->setTextFormat(Qt::PlainText);
  recordButton = button(this, "recordButton", QStringLiteral("Записати"));
  recordButton->setCheckable(true);
  recordButton->setToolTip(QStringLiteral("Записувати станцію, що грає, по файлу на пісню (Ctrl+R)"));
  list = new QListWidget(this);
  list->setObjectName(QStringLiteral("recordings"));
  list->setAccessibleName(QStringLiteral("Записи"));
  playButton = button(this, "playButton", QStringLiteral("Грати"));
  openButton = button(this, "openButton", QStringLiteral("Відкрити теку"));
  trashButton = button(this, "trashButton", QStringLiteral("У кошик"));
  trashButton->setToolTip(QStringLiteral("Перемістити запис у кошик (Delete)"));
  folderButton = button(this, "folderButton", QStringLiteral("Тека…"));
  folderButton->setToolTip(QStringLiteral("Обрати іншу теку для записів"));
  folderLabel = new QLabel(this);
  folderLabel->setObjectName(QStringLiteral("folderLabel"));
  folderLabel->setTextFormat(Qt::PlainText);
  folderLabel->setWordWrap(true);
  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(status, 0, 0);
  layout->addWidget(recordButton, 0, 1);
  layout->addWidget(list, 1, 0, 5, 1);
  QPushButton* column[] = {playButton, openButton, trashButton, folderButton};
  // The list spans rows 1 to 5 beside the four buttons; row 5 takes the stretch, so the buttons
  // stay together at the top.
  for (int row = 0; row < 4; ++row) layout->addWidget(column[row], row + 1, 1);
  layout->setRowStretch(5, 1);
  layout->addWidget(folderLabel, 6, 0, 1, 2);
  layout->addWidget(message, 7, 0, 1, 2);

  // A click triggers the shared record action, and the action's toggled state is mirrored back
  // onto the button, so the button shows the same state as every other user of the action; the
  // setChecked below covers recording already under way.
  connect(recordButton, &QPushButton::clicked, record, [record] { record->trigger(); });
  connect(record, &QAction::toggled, recordButton, &QPushButton::setChecked);
  recordButton->setChecked(record->isChecked());
  // Without a recorder no signal is connected, and showStatus() only sets the folder line.
  if (recorder) {
    connect(recorder, &recording::Recorder::statusChanged, this, &RecordingsPage::showStatus);
    connect(recorder, &recording::Recorder::recordingChanged, this, &RecordingsPage::showStatus);
    connect(recorder, &recording::Recorder::fileFinished, this, &RecordingsPage::refresh);
    connect(recorder, &recording::Recorder::leftoversRecovered, this, &RecordingsPage::refresh);
  }
  // Activating a row clicks Грати, so it shares the one path to play.
  connect(list, &QListWidget::itemActivated, playButton, &QPushButton::click);
  connect(playButton, &QPushButton::clicked, this, [this] {
    const QString path = currentPath();
    if (path.isEmpty()) return;
    StationChoice choice;
    // The file name without its last suffix becomes the name, e.g. "a.b.mp3" gives "a.b"; the
    // locator is a file URL.
    choice.name = QFileInfo(path).completeBaseName();
    choice.locator = QUrl::fromLocalFile(path).toString();
    Q_EMIT play(choice);
  });
  connect(openButton, &QPushButton::clicked, this, [this] {
    // The folder is made first (off this thread), so that it opens before the first recording too.
    stations::inBackground(
        this, [path = folder_->path()] { return QDir().mkpath(path); },
        [this, path = folder_->path()](bool) {
          // The mkpath result is ignored: the folder is opened either way, and only a failed open
          // is reported.
          if (!services().shell->open(QUrl::fromLocalFile(path)))
            message->setText(QStringLiteral("Теку записів не вдалося відкрити."));
        });
  });
  connect(trashButton, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = list->currentItem()) moveToTrash(item->text());
  });
  // Delete acts only while the list has focus and goes through the button, so it takes the same
  // checks as a click.
  new QShortcut(QKeySequence::Delete, list, trashButton, &QPushButton::click, Qt::WidgetShortcut);
  connect(folderButton, &QPushButton::clicked, this, &RecordingsPage::chooseFolder);
  showStatus();
}

void RecordingsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

void RecordingsPage::showStatus() {
  folderLabel->setText(QStringLiteral("Тека записів: ") + QDir::toNativeSeparators(folder_->path()));
  if (!recorder_) return;
  const QString file = recorder_->currentFile();
  // Recording while copying means the stream was opened a second time for the recorder, which the
  // text tells the user.
  if (recorder_->isRecording() && recorder_->isCopying())
    status->setText(QStringLiteral("Запис іде у файл «%1». Для запису потік відкрито ще раз: це друге з'єднання з "
                                   "сервером.")
                        .arg(QFileInfo(file).fileName()));
  else if (recorder_->isRecording())
    status->setText(file.isEmpty() ? QStringLiteral("Запис іде; файл почнеться, щойно стане відома назва пісні.")
                                   : QStringLiteral("Запис іде у файл «%1».").arg(QFileInfo(file).fileName()));
  else
    status->setText(recorder_->status().isEmpty() ? QStringLiteral("Запис не йде.") : recorder_->status());
  // The accessible name follows the text, so assistive tools read the current state.
  status->setAccessibleName(status->text());
}

void RecordingsPage::refresh() {
  stations::inBackground(
      this, [folder = folder_->path()] { return recordingsIn(folder); },
      [this](const QStringList& names) { showFiles(names); });
}

void RecordingsPage::showFiles(const QStringList& names) {
  const QString current = list->currentItem() ? list->currentItem()->text() : QString();
  list->clear();
  list->addItems(names);
  const int row = names.indexOf(current);
  // The current file is kept by name; if it is gone the first row becomes current, and an empty
  // list has none (-1).
  list->setCurrentRow(row >= 0 ? row : (names.isEmpty() ? -1 : 0));
  Q_EMIT listed();
}

QString RecordingsPage::currentPath() const {
  const QListWidgetItem* item = list->currentItem();
  // An empty path when nothing is current; the play handler returns on it.
  return item ? QDir(folder_->path()).filePath(item->text()) : QString();
}

void RecordingsPage::moveToTrash(const QString& name) {
  // Only a plain name from the list, in the recordings folder.
  if (name.isEmpty() || name.contains(u'/') || name == QLatin1String("..")) return;
  stations::inBackground(
      this, [path = QDir(folder_->path()).filePath(name)] { return QFile::moveToTrash(path); },
      [this, name](bool moved) {
        message->setText(moved ? QStringLiteral("«%1» переміщено в кошик.").arg(name)
                               : QStringLiteral("«%1» не вдалося перемістити в кошик.").arg(name));
        // The list is read again whether or not the move worked.
        refresh();
      });
}

void RecordingsPage::chooseFolder() {
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Тека для записів"), folder_->path());
  if (chosen.isEmpty()) return;
  // When the choice cannot be saved, the folder still takes effect for this run, as the message
  // says, and the status and list below already use it.
  if (!folder_->choose(chosen))
    message->setText(QStringLiteral("Вибір теки не вдалося зберегти; до виходу записи підуть у неї."));
  showStatus();
  refresh();
}
