/*
 * Shows favourites_, the list stored in fileName, in a list widget and edits it. Every change
 * (rename, remove, move, title encoding, add, import) goes to favourites_ first, then showList()
 * rebuilds the widget from favourites_.list(), so widget rows and list indices stay equal. Then
 * reportSaving() says whether the file was written. filling_ keeps itemChanged from reporting a
 * rename while the widget is rebuilt. Import reads the playlist on a worker thread and merges on
 * the GUI thread; export writes favourites_.playlist() with safefile::write.
 */
#include "windows/stations/FavouritesPage.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include "settings/SafeFile.h"
#include "stations/Background.h"
#include "windows/stations/StationMessages.h"

namespace {

const QString kPlaylistFilter = QStringLiteral("Списки M3U (*.m3u *.m3u8);;Усі файли (*)");

// The words for why an imported entry was skipped, in the order the message lists them.
QString skipWords(stations::AddressFault fault) {
  using stations::AddressFault;
  // Faults about reaching a file share one wording, tooLong has its own, and every other fault
  // falls through to "непідтримувана адреса".
  switch (fault) {
    case AddressFault::fileMissing:
    case AddressFault::notAFile:
    case AddressFault::unreadable:
    case AddressFault::remoteFile: return QStringLiteral("недоступна адреса");
    case AddressFault::tooLong: return QStringLiteral("задовга адреса");
    case AddressFault::none:
    case AddressFault::empty:
    case AddressFault::controlCharacters:
    case AddressFault::unsupportedScheme:
    case AddressFault::invalid:
    case AddressFault::invalidPath:
    case AddressFault::invalidFileAddress: break;
  }
  return QStringLiteral("непідтримувана адреса");
}

// Makes a button with caption and object name.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* widget = new QPushButton(caption, parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

FavouritesPage::FavouritesPage(const QString& fileName, QWidget* parent) : QWidget(parent), favourites_(fileName) {
  list = new QListWidget(this);
  list->setObjectName(QStringLiteral("favourites"));
  list->setAccessibleName(QStringLiteral("Обране"));
  // Editing starts only from the edit key or renameButton; activation plays instead.
  list->setEditTriggers(QAbstractItemView::EditKeyPressed);
  playButton = button(this, "playButton", QStringLiteral("Грати"));
  renameButton = button(this, "renameButton", QStringLiteral("Перейменувати"));
  removeButton = button(this, "removeButton", QStringLiteral("Видалити"));
  upButton = button(this, "upButton", QStringLiteral("Вгору"));
  downButton = button(this, "downButton", QStringLiteral("Вниз"));
  importButton = button(this, "importButton", QStringLiteral("Імпорт…"));
  exportButton = button(this, "exportButton", QStringLiteral("Експорт…"));
  encodingLabel = new QLabel(QStringLiteral("Кодування назв пісень:"), this);
  titleEncoding = new QComboBox(this);
  titleEncoding->setObjectName(QStringLiteral("titleEncoding"));
  titleEncoding->setAccessibleName(QStringLiteral("Кодування назв пісень"));
  encodingLabel->setBuddy(titleEncoding);
  // The stored names (stations/Favourites.h) beside what the user reads.
  titleEncoding->addItem(QStringLiteral("Визначати самостійно"), QString());
  titleEncoding->addItem(QStringLiteral("UTF-8"), QStringLiteral("utf-8"));
  titleEncoding->addItem(QStringLiteral("Windows-1251"), QStringLiteral("windows-1251"));
  titleEncoding->addItem(QStringLiteral("KOI8-U"), QStringLiteral("koi8-u"));
  titleEncoding->setToolTip(
      QStringLiteral("Якщо назви пісень цієї станції показано незрозумілими літерами, оберіть їхнє кодування"));
  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setWordWrap(true);
  message->setTextFormat(Qt::PlainText);

  auto* layout = new QGridLayout(this);
  // The list spans rows 0–7 beside the seven buttons in rows 0–6; row 7 stretches so the buttons
  // stay at the top.
  layout->addWidget(list, 0, 0, 8, 1);
  QPushButton* column[] = {playButton, renameButton, removeButton, upButton, downButton, importButton, exportButton};
  for (int row = 0; row < 7; ++row) layout->addWidget(column[row], row, 1);
  layout->setRowStretch(7, 1);
  auto* encodingRow = new QHBoxLayout;
  encodingRow->addWidget(encodingLabel);
  encodingRow->addWidget(titleEncoding, 1);
  layout->addLayout(encodingRow, 8, 0, 1, 2);
  layout->addWidget(message, 9, 0, 1, 2);

  connect(list, &QListWidget::itemActivated, this, [this] { playCurrent(); });
  connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // Skips the itemChanged signals the rebuild itself raises.
    if (!filling_) renamed(list->row(item), item->text());
  });
  connect(playButton, &QPushButton::clicked, this, &FavouritesPage::playCurrent);
  connect(renameButton, &QPushButton::clicked, this, [this] {
    // The new name comes back through itemChanged.
    if (QListWidgetItem* item = list->currentItem()) list->editItem(item);
  });
  connect(removeButton, &QPushButton::clicked, this, &FavouritesPage::removeCurrent);
  // Delete removes only while the list has focus.
  new QShortcut(QKeySequence::Delete, list, this, &FavouritesPage::removeCurrent, Qt::WidgetShortcut);
  removeButton->setToolTip(QStringLiteral("Видалити з обраного (Delete)"));
  renameButton->setToolTip(QStringLiteral("Перейменувати (F2)"));
  connect(upButton, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
  connect(downButton, &QPushButton::clicked, this, [this] { moveCurrent(1); });
  connect(importButton, &QPushButton::clicked, this, &FavouritesPage::chooseImport);
  connect(exportButton, &QPushButton::clicked, this, &FavouritesPage::chooseExport);
  connect(list, &QListWidget::currentRowChanged, this, &FavouritesPage::showTitleEncoding);
  // activated fires only on the user's choice, so showTitleEncoding() setting the index does not
  // write the encoding back.
  connect(titleEncoding, &QComboBox::activated, this, [this](int index) {
    const int row = list->currentRow();
    if (row < 0) return;
    favourites_.setTitleEncoding(row, titleEncoding->itemData(index).toString());
    reportSaving();
    // Emits the station's URL with the decoded encoding, so the player can switch while it plays.
    Q_EMIT titleEncodingChosen(favourites_.list()[row].url,
                               titles::fromName(titleEncoding->itemData(index).toString()));
  });

  // Selects the first row if any; that selection runs showTitleEncoding().
  showList(0);
  // An unreadable file is reported at once; edits then stay in memory only.
  if (!favourites_.readable())
    message->setText(QStringLiteral("Файл обраного «") + favourites_.fileName() +
                     QStringLiteral("» неможливо прочитати; він залишиться як є, а зміни не буде збережено."));
}

void FavouritesPage::showTitleEncoding(int row) {
  // Rows out of range, such as -1 with nothing selected, disable the box.
  const bool any = row >= 0 && row < favourites_.list().size();
  titleEncoding->setEnabled(any);
  const int index = any ? titleEncoding->findData(favourites_.list()[row].titleEncoding) : 0;
  // A stored name missing from the items (findData gives -1) shows the first item.
  titleEncoding->setCurrentIndex(qMax(0, index));
}

// clear() drops the current row, so a row outside the new list leaves nothing selected.
void FavouritesPage::showList(int currentRow) {
  filling_ = true;
  list->clear();
  for (const stations::Favourite& favourite : favourites_.list()) {
    auto* item = new QListWidgetItem(favourite.name, list);
    item->setToolTip(favourite.url);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  filling_ = false;
  if (currentRow >= 0 && currentRow < list->count()) list->setCurrentRow(currentRow);
}

void FavouritesPage::reportSaving() {
  // Success clears any earlier text in message.
  if (favourites_.saved()) {
    message->clear();
    return;
  }
  message->setText(QStringLiteral("Не вдалося зберегти обране у файл «") + favourites_.fileName() +
                   QStringLiteral("». Зміни діятимуть до виходу з програми; збережіть їх через «Експорт…»."));
}

// Returns the text to show for an add from elsewhere; only a saving failure is also put in message
// here.
QString FavouritesPage::add(const stations::Favourite& favourite) {
  using Result = stations::AddOutcome::Result;
  const stations::AddOutcome outcome = favourites_.add(favourite);
  switch (outcome.result) {
    case Result::refused: return addressProblemText(outcome.checked);
    case Result::duplicate: return QStringLiteral("«") + favourite.name + QStringLiteral("» вже є в обраному.");
    case Result::full:
      return QStringLiteral("Обране заповнене: у ньому вже ") + QString::number(stations::Favourites::kMaxCount) +
             QStringLiteral(" станцій.");
    case Result::added: break;
  }
  // The added favourite is the last row and becomes current.
  showList(static_cast<int>(favourites_.list().size()) - 1);
  reportSaving();
  // When saving failed the caller gets the failure text reportSaving() just set.
  if (!favourites_.saved()) return message->text();
  return QStringLiteral("Додано до обраного: ") + favourite.name;
}

void FavouritesPage::playCurrent() {
  const int row = list->currentRow();
  if (row < 0 || row >= favourites_.list().size()) return;
  const stations::Favourite& favourite = favourites_.list()[row];
  // Directory stations report the play before it starts; entries without an id do not.
  if (!favourite.stationId.isEmpty()) Q_EMIT played(favourite.stationId);
  Q_EMIT play(StationChoice{favourite.name, favourite.url, StreamHeaders{favourite.userAgent, favourite.referrer},
                            favourite.logo, titles::fromName(favourite.titleEncoding)});
}

void FavouritesPage::renamed(int row, const QString& name) {
  favourites_.rename(row, name);
  showList(row);  // a blank name keeps the old one
  reportSaving();
}

void FavouritesPage::removeCurrent() {
  const int row = list->currentRow();
  if (row < 0) return;
  favourites_.remove(row);
  // The next row takes the removed one's place; removing the last row selects the new last, and
  // removing the only row leaves -1, so nothing.
  showList(std::min(row, static_cast<int>(favourites_.list().size()) - 1));
  reportSaving();
}

void FavouritesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  list->setFocus();
}

void FavouritesPage::moveCurrent(int step) {
  const int row = list->currentRow();
  const int to = row + step;
  // Steps past either end are ignored; the selection follows the moved row.
  if (row < 0 || to < 0 || to >= list->count()) return;
  favourites_.move(row, to);
  showList(to);
  reportSaving();
}

// The file is read and each local entry looked at on a worker thread; the entries
// join the favourites here, on the GUI thread, when that is done.
void FavouritesPage::importFrom(const QString& path) {
  // Shown while the worker reads the file.
  message->setText(QStringLiteral("Імпорт «") + path + QStringLiteral("»…"));
  stations::inBackground(
      this, [path] { return stations::readImport(path); },
      [this, path](const stations::ImportBatch& batch) { imported(path, batch); });
}

// Unreadable or non-M3U files only set a message; the import reaches favourites_ only for a
// playlist, keeping the current row. importFinished is emitted in every case.
void FavouritesPage::imported(const QString& path, const stations::ImportBatch& batch) {
  if (batch.source == stations::ImportBatch::Source::unreadable) {
    message->setText(QStringLiteral("Неможливо прочитати список «") + path + QStringLiteral("»."));
  } else if (batch.source == stations::ImportBatch::Source::notPlaylist) {
    message->setText(QStringLiteral("«") + path + QStringLiteral("» не є списком M3U."));
  } else {
    const stations::ImportOutcome outcome = favourites_.import(batch);
    showList(list->currentRow());
    reportSaving();
    // When saving failed, reportSaving()'s text stays instead of the tally.
    if (favourites_.saved()) message->setText(importText(outcome));
  }
  Q_EMIT importFinished();
}

// Example: 3 added, refused faults remoteFile, tooLong, fileMissing, and 2 duplicates give "Додано
// 3, пропущено N: 2 — недоступна адреса, 1 — задовга адреса, 2 — вже в обраному.", with N from
// skipped().
QString FavouritesPage::importText(const stations::ImportOutcome& outcome) {
  QString text = QStringLiteral("Додано ") + QString::number(outcome.added);
  if (outcome.skipped() == 0) return text + QLatin1Char('.');
  // Each reason once, with how many entries it kept out, in the order first met.
  QStringList reasons;
  QList<int> counts;
  auto count = [&](const QString& reason, int n) {
    // Reasons with no entries are left out.
    if (n == 0) return;
    const qsizetype at = reasons.indexOf(reason);
    if (at >= 0) {
      counts[at] += n;
    } else {
      reasons.append(reason);
      counts.append(n);
    }
  };
  // Each refused entry counts once under its words, so faults sharing words merge.
  for (const stations::AddressFault fault : outcome.refused) count(skipWords(fault), 1);
  count(QStringLiteral("вже в обраному"), outcome.duplicates);
  count(QStringLiteral("обране заповнене"), outcome.overLimit);
  text += QStringLiteral(", пропущено ") + QString::number(outcome.skipped()) + QLatin1Char(':');
  for (qsizetype i = 0; i < reasons.size(); ++i)
    text += (i ? QStringLiteral(", ") : QStringLiteral(" ")) + QString::number(counts[i]) + QStringLiteral(" — ") +
            reasons[i];
  return text + QLatin1Char('.');
}

void FavouritesPage::exportTo(const QString& path) {
  // The message reports either the written path or the failure.
  if (safefile::write(path, favourites_.playlist()))
    message->setText(QStringLiteral("Обране збережено у «") + path + QStringLiteral("»."));
  else
    message->setText(QStringLiteral("Не вдалося записати «") + path + QStringLiteral("»."));
}

void FavouritesPage::chooseImport() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Імпорт обраного"), QDir::homePath(),
                                                    kPlaylistFilter, nullptr, QFileDialog::DontUseNativeDialog);
  if (!path.isEmpty()) importFrom(path);
}

void FavouritesPage::chooseExport() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Експорт обраного"),
                                              QDir::homePath() + QStringLiteral("/kvelora.m3u"), kPlaylistFilter,
                                              nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return;
  // A name without a suffix gets ".m3u": "list" becomes "list.m3u", while "list.txt" stays as is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".m3u");
  exportTo(path);
}
