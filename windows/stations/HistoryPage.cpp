/*
 * Builds the history page and drives it from the store's signals. Typing, Enter, the day box and
 * its arrows all end in ask(), which sends one question (a day's songs or a search) and keeps the
 * number the store gives it. The store replies through answered(), which drops any answer whose
 * number is not the latest, fills the list in one step and keeps the current song by its id.
 * Options go both ways: showOptions() fills the boxes with filling_ set so they do not echo back,
 * and optionsEdited() sends the whole edited set. Export and clear go to the store, and their
 * outcome comes back as text under the list.
 */
#include "windows/stations/HistoryPage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "history/HistoryStore.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/Error.h"
#include "platform/FramedMessageBox.h"
#include "platform/Services.h"

namespace {

const QString kCsvFilter = QStringLiteral("Таблиці CSV (*.csv);;Усі файли (*)");
// Store changes that come close together become one new question, sent after this many
// milliseconds without another change, since each start() restarts the single-shot timer.
constexpr int kChangedPauseMs = 250;

// The tooltip is set only when a hint is given; the object name is set on every button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* widget = new QPushButton(caption, parent);
  widget->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

// Shown in local time, hours and minutes only, e.g. "14:03".
QString clock(const QDateTime& at) { return at.toLocalTime().toString(QStringLiteral("HH:mm")); }

// "14:03–14:07" on a day's list; the date first in search results.
QString when(const history::Song& song, bool withDate) {
  QString text = withDate ? song.started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy ")) : QString();
  text += clock(song.started);
  // A song still playing has no valid end, so only its start shows, "14:03"; with withDate the
  // text starts with the day, as "dd.MM.yyyy 14:03–14:07".
  if (song.ended.isValid()) text += QStringLiteral("–") + clock(song.ended);
  return text;
}

}  // namespace

HistoryPage::HistoryPage(history::HistoryStore* store, QWidget* parent) : QWidget(parent), store_(store) {
  searchBox = new QLineEdit(this);
  searchBox->setObjectName(QStringLiteral("historySearch"));
  searchBox->setPlaceholderText(QStringLiteral("Пошук пісні або станції"));
  searchBox->setAccessibleName(QStringLiteral("Пошук в історії"));
  searchBox->setClearButtonEnabled(true);
  previousDay = button(this, "previousDay", QStringLiteral("<"), QStringLiteral("Попередній день"));
  previousDay->setAccessibleName(QStringLiteral("Попередній день"));
  // The day box starts on today; its dateChanged is connected further down, so this setting sends
  // no question.
  dayBox = new QDateEdit(QDate::currentDate(), this);
  dayBox->setObjectName(QStringLiteral("dayBox"));
  dayBox->setCalendarPopup(true);
  dayBox->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dayBox->setAccessibleName(QStringLiteral("День"));
  nextDay = button(this, "nextDay", QStringLiteral(">"), QStringLiteral("Наступний день"));
  nextDay->setAccessibleName(QStringLiteral("Наступний день"));
  for (QPushButton* arrow : {previousDay, nextDay}) arrow->setMaximumWidth(28);

  songs = new QTreeWidget(this);
  songs->setObjectName(QStringLiteral("songs"));
  songs->setAccessibleName(QStringLiteral("Пісні"));
  songs->setHeaderLabels({QStringLiteral("Час"), QStringLiteral("Станція"), QStringLiteral("Пісня")});
  songs->setRootIsDecorated(false);
  songs->setUniformRowHeights(true);
  songs->setAlternatingRowColors(true);
  songs->setSelectionMode(QAbstractItemView::SingleSelection);
  songs->header()->setStretchLastSection(true);
  songs->setColumnWidth(0, 80);
  songs->setColumnWidth(1, 110);

  copyButton =
      button(this, "copyButton", QStringLiteral("Копіювати"), QStringLiteral("Копіювати назву пісні (Ctrl+C)"));
  findButton = button(this, "findButton", QStringLiteral("Знайти пісню"), QStringLiteral("Шукати пісню в інтернеті"));
  exportButton =
      button(this, "exportButton", QStringLiteral("Експорт…"), QStringLiteral("Зберегти історію у файл CSV"));
  clearButton = button(this, "clearButton", QStringLiteral("Очистити…"), QStringLiteral("Видалити всю історію"));
  recordBox = new QCheckBox(QStringLiteral("Вести історію"), this);
  recordBox->setObjectName(QStringLiteral("recordBox"));
  notifyBox = new QCheckBox(QStringLiteral("Сповіщення про пісні"), this);
  notifyBox->setObjectName(QStringLiteral("notifyBox"));
  notifyBox->setToolTip(QStringLiteral("Показувати назву кожної нової пісні в сповіщенні стільниці"));
  auto* keepLabel = new QLabel(QStringLiteral("Зберігати, днів:"), this);
  keepDaysBox = new QSpinBox(this);
  keepDaysBox->setObjectName(QStringLiteral("keepDaysBox"));
  // The spin box cannot leave the range Options allows, so optionsEdited() never sends a day count
  // outside it.
  keepDaysBox->setRange(history::Options::kMinKeepDays, history::Options::kMaxKeepDays);
  keepDaysBox->setAccessibleName(QStringLiteral("Скільки днів зберігати історію"));
  // Fewer days prune at once: a number typed digit by digit ("30" passing "3") must not
  // prune on the way, so the value counts only when the user is done with it.
  keepDaysBox->setKeyboardTracking(false);
  keepLabel->setBuddy(keepDaysBox);
  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setWordWrap(true);
  message->setTextFormat(Qt::PlainText);

  auto* top = new QHBoxLayout;
  top->addWidget(searchBox, 1);
  top->addWidget(previousDay);
  top->addWidget(dayBox);
  top->addWidget(nextDay);
  auto* actions = new QHBoxLayout;
  for (QPushButton* action : {copyButton, findButton, exportButton, clearButton}) actions->addWidget(action);
  auto* options = new QHBoxLayout;
  options->addWidget(recordBox);
  options->addWidget(notifyBox);
  options->addStretch(1);
  options->addWidget(keepLabel);
  options->addWidget(keepDaysBox);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(songs, 1);
  layout->addLayout(actions);
  layout->addLayout(options);
  layout->addWidget(message);

  typingPause_.setSingleShot(true);
  typingPause_.setInterval(kTypingPauseMs);
  connect(&typingPause_, &QTimer::timeout, this, &HistoryPage::ask);
  // Each keystroke restarts the single-shot timer, so a search is sent only after kTypingPauseMs
  // of quiet.
  connect(searchBox, &QLineEdit::textChanged, &typingPause_, qOverload<>(&QTimer::start));
  connect(searchBox, &QLineEdit::returnPressed, this, [this] {
    // Enter asks at once and stops the pending timer, so the same question is not sent a second
    // time after the pause.
    typingPause_.stop();
    ask();
  });
  connect(dayBox, &QDateEdit::dateChanged, this, [this] {
    // ask() searches whenever the box holds text, so the box is cleared first or the day would be
    // ignored.
    if (!searchBox->text().trimmed().isEmpty()) searchBox->clear();  // a day chosen: that day's songs
    ask();
  });
  // setDate emits dateChanged, so the arrows reach the store through the handler above, searchBox
  // clearing included.
  connect(previousDay, &QPushButton::clicked, this, [this] { dayBox->setDate(dayBox->date().addDays(-1)); });
  connect(nextDay, &QPushButton::clicked, this, [this] { dayBox->setDate(dayBox->date().addDays(1)); });
  connect(copyButton, &QPushButton::clicked, this, [this] { runHandler([this] { copyCurrent(); }); });
  // As a widget shortcut, Ctrl+C acts only while the list has focus; in the search box it still
  // copies the box's own text.
  new QShortcut(
      QKeySequence::Copy, songs, this, [this] { runHandler([this] { copyCurrent(); }); }, Qt::WidgetShortcut);
  connect(findButton, &QPushButton::clicked, this, &HistoryPage::findCurrent);
  connect(exportButton, &QPushButton::clicked, this, &HistoryPage::chooseExport);
  connect(clearButton, &QPushButton::clicked, this, &HistoryPage::confirmClear);
  // Down from the search box goes on to the songs.
  new QShortcut(
      QKeySequence(Qt::Key_Down), searchBox, this,
      [this] {
        songs->setFocus();
        // When nothing is current yet, the first song becomes current, so the arrow keys have a
        // place to start.
        if (!songs->currentItem() && songs->topLevelItemCount() > 0) songs->setCurrentItem(songs->topLevelItem(0));
      },
      Qt::WidgetShortcut);
  connect(recordBox, &QCheckBox::toggled, this, &HistoryPage::optionsEdited);
  connect(notifyBox, &QCheckBox::toggled, this, &HistoryPage::optionsEdited);
  // All three boxes send the whole set of options on any change; filling_ keeps showOptions() from
  // sending back what it just received.
  connect(keepDaysBox, &QSpinBox::valueChanged, this, &HistoryPage::optionsEdited);

  changedPause_.setSingleShot(true);
  changedPause_.setInterval(kChangedPauseMs);
  connect(&changedPause_, &QTimer::timeout, this, &HistoryPage::ask);
  connect(store_, &history::HistoryStore::changed, this, [this] {
    if (isVisible()) changedPause_.start();  // a hidden page asks when it is shown
  });
  connect(store_, &history::HistoryStore::answered, this, &HistoryPage::answered);
  connect(store_, &history::HistoryStore::optionsChanged, this, &HistoryPage::showOptions);
  // A problem the store reports replaces whatever the message said, a list note included.
  connect(store_, &history::HistoryStore::problem, message, &QLabel::setText);
  connect(store_, &history::HistoryStore::exported, this, [this](const QString& path, int count) {
    // A negative count means the file could not be written; otherwise the count of songs, e.g.
    // "Збережено пісень: 12, у «…»."
    message->setText(count < 0 ? QStringLiteral("Не вдалося записати «") + path + QStringLiteral("».")
                               : QStringLiteral("Збережено пісень: ") + QString::number(count) +
                                     QStringLiteral(", у «") + path + QStringLiteral("»."));
  });
  showOptions(store_->options());
  message->setText(store_->problemText());
}

void HistoryPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page left on the day it was then, in a program running past midnight, shows the new day.
  if (dayBox->date() == today_ && today_ != QDate::currentDate()) {
    // Signals are blocked, so the date change sends no question of its own; the single ask() below
    // covers it.
    const QSignalBlocker quiet(dayBox);
    dayBox->setDate(QDate::currentDate());
  }
  // today_ follows every showing: a box the user moved to another day does not equal it and so
  // stays where the user put it.
  today_ = QDate::currentDate();
  ask();
  searchBox->setFocus();
}

void HistoryPage::ask() {
  const QString text = searchBox->text().trimmed();
  // Only the latest request number is kept, so an answer to any earlier question is dropped in
  // answered().
  request_ = text.isEmpty() ? store_->day(dayBox->date()) : store_->search(text);
}

void HistoryPage::answered(int request, const QList<history::Song>& answer, bool more) {
  if (request != request_) return;  // another page's question, or an old one of ours
  const bool searching = !searchBox->text().trimmed().isEmpty();
  // The current song's id is taken before the list is replaced (0 when none) and looked for in the
  // new answer, so a refresh keeps the selection.
  const qint64 currentId = current() ? current()->id : 0;
  // shown_ and the rows stay in the same order; current() relies on this, reading shown_ at the
  // row's index.
  shown_ = answer;
  // The rows go in at once: one change of the list, not one per song.
  QList<QTreeWidgetItem*> items;
  items.reserve(answer.size());
  QTreeWidgetItem* keep = nullptr;
  for (const history::Song& song : answer) {
    auto* item = new QTreeWidgetItem({when(song, searching), song.station, song.title});
    item->setToolTip(2, song.title);
    item->setToolTip(1, song.locator);
    if (song.id == currentId) keep = item;
    items.append(item);
  }
  songs->clear();
  songs->addTopLevelItems(items);
  if (keep) songs->setCurrentItem(keep);
  songs->resizeColumnToContents(0);  // a search's times carry their dates
  // A note on the list replaces the last one; a message of another kind stays.
  const bool noteShown = !listNote_.isEmpty() && message->text() == listNote_;
  // The store flags that it held back older songs; e.g. with 200 given, "Показано 200 найновіших
  // пісень; уточніть пошук."
  if (more)
    listNote_ = QStringLiteral("Показано ") + QString::number(answer.size()) +
                QStringLiteral(" найновіших пісень; уточніть пошук.");
  else if (answer.isEmpty())
    listNote_ = searching ? QStringLiteral("Нічого не знайдено.") : QStringLiteral("Цього дня пісень немає.");
  else
    listNote_.clear();
  // The note is written only over the previous note or an empty message. After "Нічого не
  // знайдено.", a search with results empties the message, but an export or store problem stays.
  if (noteShown || message->text().isEmpty()) message->setText(listNote_);
  Q_EMIT shownChanged();
}

void HistoryPage::showOptions(const history::Options& options) {
  // Each setter emits toggled or valueChanged; without filling_, setting recordBox first would
  // send the new enabled with the old notify and days back to the store.
  filling_ = true;
  recordBox->setChecked(options.enabled);
  notifyBox->setChecked(options.notify);
  keepDaysBox->setValue(options.keepDays);
  filling_ = false;
}

void HistoryPage::optionsEdited() {
  if (filling_) return;
  store_->setOptions(history::Options{recordBox->isChecked(), notifyBox->isChecked(), keepDaysBox->value()});
}

const history::Song* HistoryPage::current() const {
  const int row = songs->indexOfTopLevelItem(songs->currentItem());
  // A row of -1 (nothing current) or past shown_ gives null, which every caller checks.
  return row >= 0 && row < shown_.size() ? &shown_[row] : nullptr;
}

// The clipboard's failure goes to the error box, as every copy in the program.
void HistoryPage::copyCurrent() {
  if (const history::Song* song = current()) services().clipboard->setText(song->title);
}

QUrl HistoryPage::searchUrl(const QString& title) {
  QUrl url(QStringLiteral("https://www.google.com/search"));
  QUrlQuery query;
  // Each '+' goes in already escaped as %2B, so a title with a plus is not read as one with a
  // space.
  query.addQueryItem(QStringLiteral("q"), QString(title).replace(QLatin1Char('+'), QStringLiteral("%2B")));
  url.setQuery(query);
  return url;
}

void HistoryPage::findCurrent() {
  const history::Song* song = current();
  if (!song) return;
  // With no current song nothing happens; only a failed open of the browser is reported.
  if (!services().shell->open(searchUrl(song->title)))
    message->setText(QStringLiteral("Не вдалося відкрити браузер для пошуку пісні."));
}

void HistoryPage::exportTo(const QString& path) {
  // The store's exported signal later replaces this "in progress" text with the outcome.
  message->setText(QStringLiteral("Експорт у «") + path + QStringLiteral("»…"));
  store_->exportCsv(path);
}

void HistoryPage::chooseExport() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Експорт історії"),
                                              QDir::homePath() + QStringLiteral("/kvelora-history.csv"), kCsvFilter,
                                              nullptr, QFileDialog::DontUseNativeDialog);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  // Only a name without a suffix gets one: "songs" becomes "songs.csv", while "songs.txt" is kept
  // as it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
  exportTo(path);
}

void HistoryPage::confirmClear() {
  FramedMessageBox box(QMessageBox::Question, QStringLiteral("Kvelora"),
                       QStringLiteral("Видалити всю історію пісень? Її не можна буде відновити."),
                       QMessageBox::Yes | QMessageBox::No, this, FramedMessageBox::Placement::Dialog);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Очистити"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Скасувати"));
  // No is the default, so pressing Enter in the box does not clear the history.
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return;
  store_->clear();
  message->setText(QStringLiteral("Історію очищено."));
}
