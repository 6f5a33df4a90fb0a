#pragma once
// The "Обране" page of the stations window: the favourites in the user's order, to
// play (double click or Enter), rename, remove, move up and down, and import from or
// export to an M3U playlist. Every change is saved at once; when it cannot be, the
// page says so and keeps the change for this run. An import reads its file and looks
// at its local entries on a worker thread, then says how many entries it added and
// how many it skipped, and why. GUI thread.
#include <QWidget>

#include "player/NowPlaying.h"
#include "stations/Favourites.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class FavouritesPage : public QWidget {
  Q_OBJECT
 public:
  FavouritesPage(const QString& fileName, QWidget* parent);

  QListWidget* list;          // the favourites
  QPushButton* playButton;    // "Грати"
  QPushButton* renameButton;  // "Перейменувати"
  QPushButton* removeButton;  // "Видалити"
  QPushButton* upButton;      // "Вгору"
  QPushButton* downButton;    // "Вниз"
  QPushButton* importButton;  // "Імпорт…"
  QPushButton* exportButton;  // "Експорт…"
  QLabel* encodingLabel;      // "Кодування назв пісень:"
  QComboBox* titleEncoding;   // how the current favourite writes its song titles
  QLabel* message;            // what happened to the file

  const stations::Favourites& favourites() const { return favourites_; }
  // Adds a favourite; what happened, for the page that asked.
  QString add(const stations::Favourite& favourite);
  // Imports from a playlist file, or exports to one; what happened goes to `message`.
  // An import ends after this returns, with importFinished().
  void importFrom(const QString& path);
  void exportTo(const QString& path);
  // "Додано 3, пропущено 2: 1 — недоступна адреса, 1 — задовга адреса."
  static QString importText(const stations::ImportOutcome& outcome);

 Q_SIGNALS:
  void play(const StationChoice& station);
  // The user set how a favourite writes its song titles.
  void titleEncodingChosen(const QString& locator, titles::Encoding encoding);
  void played(const QString& stationId);  // a favourite from the directory is played: its play counts
  void importFinished();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showTitleEncoding(int row);
  void showList(int currentRow);
  void reportSaving();
  void playCurrent();
  void renamed(int row, const QString& name);
  void moveCurrent(int step);
  void removeCurrent();
  void chooseImport();
  void chooseExport();
  void imported(const QString& path, const stations::ImportBatch& batch);

  stations::Favourites favourites_;
  bool filling_ = false;
};
