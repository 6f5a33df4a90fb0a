#pragma once
// The "Історія" page of the stations window: the songs heard, one day at a time (with
// the times they played) or found by a search of titles and stations as the user
// types; a song copied (Ctrl+C) or looked up on the web ("Знайти пісню"); the history
// exported to CSV or cleared (after a question); and the history's options: record
// or not, song notifications, how many days to keep. Nothing is asked of the history
// until the page is shown; every answer comes by signal, so the page never waits.
// What the history reports (a file set aside, say) shows under the list. GUI thread.
#include <QDate>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "history/HistoryTypes.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace history {
class HistoryStore;
}

class HistoryPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTypingPauseMs = 300;

  HistoryPage(history::HistoryStore* store, QWidget* parent);

  QLineEdit* searchBox;       // search titles and stations
  QPushButton* previousDay;   // "<": the day before
  QDateEdit* dayBox;          // the day shown
  QPushButton* nextDay;       // ">": the day after
  QTreeWidget* songs;         // time, station, title
  QPushButton* copyButton;    // "Копіювати"
  QPushButton* findButton;    // "Знайти пісню"
  QPushButton* exportButton;  // "Експорт…"
  QPushButton* clearButton;   // "Очистити…"
  QCheckBox* recordBox;       // "Вести історію"
  QCheckBox* notifyBox;       // "Сповіщення про пісні"
  QSpinBox* keepDaysBox;      // days kept
  QLabel* message;            // what happened, or what the history reports

  // The web search "Знайти пісню" opens for a title.
  static QUrl searchUrl(const QString& title);
  // Exports to a file, as "Експорт…" does after its dialog; the outcome goes to `message`.
  void exportTo(const QString& path);
  // The songs shown, as the history gave them.
  const QList<history::Song>& shown() const { return shown_; }

 Q_SIGNALS:
  void shownChanged();  // a new answer is on the list

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ask();
  void answered(int request, const QList<history::Song>& answer, bool more);
  void showOptions(const history::Options& options);
  void optionsEdited();
  const history::Song* current() const;
  void copyCurrent();
  void findCurrent();
  void chooseExport();
  void confirmClear();

  history::HistoryStore* store_;
  QTimer typingPause_;
  QTimer changedPause_;
  int request_ = 0;
  QList<history::Song> shown_;
  QString listNote_;  // what the message says of the list, while it says it
  bool filling_ = false;
  QDate today_ = QDate::currentDate();  // the day it was when the page last showed
};
