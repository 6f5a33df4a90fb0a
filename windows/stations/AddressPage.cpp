/*
 * Turns what the user types or picks into a play or favourite request. Every route (Enter in the
 * box, "Грати", Ctrl+D or "До обраного", the file chooser) goes through checkedAddress(), which
 * runs stations::checkAddress on the box text, puts the text addressProblemText gives for that
 * check into message, and returns an empty string on refusal so the caller stops there. Only a
 * played address is remembered in recent_, after which the drop-down is rebuilt from that list.
 * The signals carry a display name made by nameFor() from the checked address.
 */
#include "windows/stations/AddressPage.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "stations/AddressCheck.h"
#include "windows/stations/StationMessages.h"

namespace {

// Filter for the file dialog: two choices split by ";;", the media and playlist suffixes first,
// then any file.
const QString kFileFilter = QStringLiteral(
    "Медіафайли та списки (*.mp3 *.ogg *.oga *.opus *.flac *.wav *.aac *.m4a *.wma *.mp4 *.mkv *.webm *.avi *.wmv "
    "*.asf *.ts *.m3u *.m3u8 *.pls *.asx *.xspf);;Усі файли (*)");

}  // namespace

AddressPage::AddressPage(const QString& recentFile, QWidget* parent) : QWidget(parent), recent_(recentFile) {
  auto* caption = new QLabel(QStringLiteral("Адреса потоку або файлу:"), this);
  addressBox = new QComboBox(this);
  addressBox->setObjectName(QStringLiteral("addressBox"));
  addressBox->setEditable(true);
  // The box never adds typed text as an item by itself; its items change only through
  // showRecent().
  addressBox->setInsertPolicy(QComboBox::NoInsert);
  // Keeps the box from holding more items than the recent list can keep.
  addressBox->setMaxCount(stations::RecentAddresses::kMaxCount);
  addressBox->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  addressBox->completer()->setFilterMode(Qt::MatchContains);
  addressBox->lineEdit()->setPlaceholderText(QStringLiteral("http://…, mms://…, rtsp://… або /шлях/до/файлу"));
  addressBox->setAccessibleName(QStringLiteral("Адреса потоку або файлу"));
  caption->setBuddy(addressBox);
  // Needs only addressBox, so it can run before the buttons exist.
  showRecent();

  chooseButton = new QPushButton(QStringLiteral("Файл…"), this);
  chooseButton->setObjectName(QStringLiteral("chooseButton"));
  playButton = new QPushButton(QStringLiteral("Грати"), this);
  playButton->setObjectName(QStringLiteral("playButton"));
  favouriteButton = new QPushButton(QStringLiteral("До обраного"), this);
  favouriteButton->setObjectName(QStringLiteral("favouriteButton"));

  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setWordWrap(true);
  message->setTextFormat(Qt::PlainText);
  message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* hint = new QLabel(QStringLiteral("Підходять адреси http, https, mms, mmsh та rtsp, списки .m3u, .m3u8, .pls, "
                                         ".asx, .xspf і файли на диску."),
                          this);
  hint->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(chooseButton);
  buttons->addStretch(1);
  buttons->addWidget(favouriteButton);
  buttons->addWidget(playButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(addressBox);
  layout->addLayout(buttons);
  layout->addWidget(hint);
  layout->addWidget(message, 1);

  // Enter plays. Taken before the combo box or its line edit handle it: the box hands
  // keys on to its line edit directly, and an unused Return comes back to the box.
  addressBox->installEventFilter(this);
  // The line edit gets the key before the box does, so it must be filtered as well.
  addressBox->lineEdit()->installEventFilter(this);
  connect(playButton, &QPushButton::clicked, this, &AddressPage::playTyped);
  connect(favouriteButton, &QPushButton::clicked, this, &AddressPage::favouriteTyped);
  connect(chooseButton, &QPushButton::clicked, this, &AddressPage::chooseFile);
  favouriteButton->setToolTip(QStringLiteral("Додати до обраного (Ctrl+D)"));
  // Active only while focus is inside this page, so the catalogue page's Ctrl+D, bound the same
  // way, acts on its own page.
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this, this, &AddressPage::favouriteTyped,
                Qt::WidgetWithChildrenShortcut);
}

// Swallows Return and Enter on the box and its line edit so playTyped() runs once and neither
// widget acts on the key; every other event goes on as usual.
bool AddressPage::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == addressBox || watched == addressBox->lineEdit()) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      playTyped();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AddressPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  addressBox->setFocus();
}

QString AddressPage::nameFor(const QString& address) {
  const QUrl url(address);
  if (url.isLocalFile()) return QFileInfo(url.toLocalFile()).fileName();
  const QString shown = url.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
  return shown.startsWith(QStringLiteral("//")) ? shown.mid(2) : shown;
}

// The returned address is the checked form, which may differ from what was typed.
QString AddressPage::checkedAddress() {
  const stations::CheckedAddress checked = stations::checkAddress(addressBox->currentText());
  message->setText(addressProblemText(checked));
  return checked.address;
}

void AddressPage::playTyped() {
  const QString address = checkedAddress();
  if (address.isEmpty()) return;
  // A failure to store the recent list does not stop playing; it replaces the check's text in
  // message.
  if (!recent_.remember(address)) message->setText(QStringLiteral("Не вдалося зберегти список останніх адрес."));
  showRecent();
  // Shows the checked form, which showRecent() would otherwise restore as the raw typed text.
  addressBox->setEditText(address);
  // Entered addresses carry no headers, no logo and nothing in the last field.
  Q_EMIT play(StationChoice{nameFor(address), address, StreamHeaders(), QString(), {}});
}

void AddressPage::favouriteTyped() {
  const QString address = checkedAddress();
  if (address.isEmpty()) return;
  Q_EMIT addFavourite({nameFor(address), address, QString()});
}

void AddressPage::chooseFile() {
  // Starts in the home folder; a cancelled dialog returns an empty path.
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Відкрити файл"), QDir::homePath(),
                                                    kFileFilter, nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return;
  addressBox->setEditText(path);
  // The chosen path is checked, remembered and played like a typed one.
  playTyped();
}

// clear() also empties the edit text, so the typed text is saved first and put back after the
// items are refilled.
void AddressPage::showRecent() {
  const QString typed = addressBox->currentText();
  addressBox->clear();
  addressBox->addItems(recent_.list());
  addressBox->setEditText(typed);
}
