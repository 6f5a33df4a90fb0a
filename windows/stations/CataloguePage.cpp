/*
 * Shows stations from two sources: radio_ is asked anew for each query, while tv_ loads one list
 * that is filtered here. Typing restarts typingPause_, and its timeout, Return, or a change of
 * either choice runs search(); nothing runs until the first showEvent sets started_. Radio results
 * arrive through finished and are shown only while radio is chosen; TV results are kept in
 * tvResult_ by tvArrived(), which schedules retries after failures, and showTv() filters them by
 * the search text. Play and favourite act on the current row of results through model_.
 */
#include "windows/stations/CataloguePage.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "stations/LogoLoader.h"
#include "stations/RadioBrowser.h"
#include "stations/Sanitize.h"
#include "stations/TvPlaylist.h"
#include "windows/stations/StationListModel.h"
#include "windows/stations/StationMessages.h"

CataloguePage::CataloguePage(const std::function<stations::StationSources(QObject*)>& makeSources, QWidget* parent)
    : QWidget(parent) {
  // The sources are made with the page passed in, and their three parts kept for the page's life.
  const stations::StationSources sources = makeSources(this);
  radio_ = sources.radio;
  tv_ = sources.tv;
  logos_ = sources.logos;
  model_ = new StationListModel(logos_, this);
  searchBox = new QLineEdit(this);
  searchBox->setObjectName(QStringLiteral("searchBox"));
  searchBox->setPlaceholderText(QStringLiteral("Пошук за назвою"));
  searchBox->setAccessibleName(QStringLiteral("Пошук станцій"));
  searchBox->setClearButtonEnabled(true);
  radioChoice = new QRadioButton(QStringLiteral("Радіо"), this);
  radioChoice->setObjectName(QStringLiteral("radioChoice"));
  radioChoice->setChecked(true);
  tvChoice = new QRadioButton(QStringLiteral("ТБ"), this);
  tvChoice->setObjectName(QStringLiteral("tvChoice"));
  allCountries = new QCheckBox(QStringLiteral("Усі країни"), this);
  allCountries->setObjectName(QStringLiteral("allCountries"));
  allCountries->setToolTip(QStringLiteral("Шукати радіостанції всіх країн, а не лише України"));
  busySign = new QProgressBar(this);
  busySign->setObjectName(QStringLiteral("busySign"));
  busySign->setRange(0, 0);  // turns without a measure
  busySign->setMaximumSize(60, 12);
  busySign->setTextVisible(false);
  busySign->setAccessibleName(QStringLiteral("Зачекайте"));
  // Stays hidden until a source reports busyChanged.
  busySign->hide();

  results = new QListView(this);
  results->setObjectName(QStringLiteral("results"));
  results->setAccessibleName(QStringLiteral("Знайдені станції"));
  results->setModel(model_);
  results->setUniformItemSizes(true);
  results->setIconSize(QSize(32, 32));
  results->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results->setSelectionMode(QAbstractItemView::SingleSelection);

  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setWordWrap(true);
  message->setTextFormat(Qt::PlainText);
  playButton = new QPushButton(QStringLiteral("Грати"), this);
  playButton->setObjectName(QStringLiteral("playButton"));
  favouriteButton = new QPushButton(QStringLiteral("До обраного"), this);
  favouriteButton->setObjectName(QStringLiteral("favouriteButton"));

  auto* choices = new QHBoxLayout;
  choices->addWidget(radioChoice);
  choices->addWidget(tvChoice);
  choices->addWidget(allCountries);
  choices->addStretch(1);
  choices->addWidget(busySign);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(message, 1);
  bottom->addWidget(favouriteButton);
  bottom->addWidget(playButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(searchBox);
  layout->addLayout(choices);
  layout->addWidget(results, 1);
  layout->addLayout(bottom);

  typingPause_.setSingleShot(true);
  typingPause_.setInterval(kTypingPauseMs);
  connect(&typingPause_, &QTimer::timeout, this, &CataloguePage::search);
  // Each edit restarts the single-shot timer: typing four letters with gaps under 350 ms searches
  // once, 350 ms after the last key. textEdited ignores changes made by code.
  connect(searchBox, &QLineEdit::textEdited, &typingPause_, qOverload<>(&QTimer::start));
  connect(searchBox, &QLineEdit::returnPressed, this, [this] {
    // Stops a pending timer so the same text is not searched twice.
    typingPause_.stop();
    search();
  });
  // The two radio buttons share a parent and are exclusive, so choosing either toggles radioChoice
  // and this one connection covers both.
  connect(radioChoice, &QRadioButton::toggled, this, [this](bool) { search(); });
  connect(allCountries, &QCheckBox::toggled, this, [this](bool) { search(); });
  connect(results, &QListView::activated, this, [this](const QModelIndex&) { playCurrent(); });
  connect(playButton, &QPushButton::clicked, this, &CataloguePage::playCurrent);
  connect(favouriteButton, &QPushButton::clicked, this, &CataloguePage::favouriteCurrent);
  favouriteButton->setToolTip(QStringLiteral("Додати до обраного (Ctrl+D)"));
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this, this, &CataloguePage::favouriteCurrent,
                Qt::WidgetWithChildrenShortcut);
  // Down from the search box goes on to the results, as in a browser's address bar.
  new QShortcut(
      QKeySequence(Qt::Key_Down), searchBox, this,
      [this] {
        results->setFocus();
        // Picks the first row when none is current, so Down lands on a station.
        if (!results->currentIndex().isValid() && model_->rowCount() > 0) results->setCurrentIndex(model_->index(0));
      },
      Qt::WidgetShortcut);

  connect(radio_, &RadioBrowser::busyChanged, busySign, &QWidget::setVisible);
  // Both sources drive one sign; whichever reports last sets it.
  connect(tv_, &TvPlaylist::busyChanged, busySign, &QWidget::setVisible);
  connect(radio_, &RadioBrowser::finished, this, [this](const DirectoryResult& result) {
    // Radio results that arrive after the user switched to TV are dropped.
    if (radioChoice->isChecked()) showResult(result);
  });
  connect(tv_, &TvPlaylist::finished, this, &CataloguePage::tvArrived);
  tvRetry_.setSingleShot(true);
  connect(&tvRetry_, &QTimer::timeout, this, [this] {
    if (isVisible()) refreshTv();  // else the next showing asks
  });
}

void CataloguePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later showings only ask for the TV list again if it failed or is old.
  if (started_) {
    refreshTv();
    return;
  }
  started_ = true;  // the first look at the page is the first time the network is used
  searchBox->setFocus();
  search();
}

void CataloguePage::search() {
  if (!started_) return;
  // "Усі країни" applies to radio only.
  allCountries->setEnabled(radioChoice->isChecked());
  if (radioChoice->isChecked()) {
    radio_->search(searchBox->text().trimmed(), allCountries->isChecked());
    return;
  }
  // The first TV search only starts the load; its result is shown by tvArrived().
  if (!tvAsked_) {
    tvAsked_ = true;
    tv_->load();
    return;
  }
  showTv();
  // A failed list is not asked for here; the retry timer or the next showing does that.
  if (!tvResult_.failed() && tvListOld()) refreshTv();
}

// Failures keep the retry pause doubling: 30 s, 1 min, 2 min, 4 min, 8 min, 16 min, then 30 min
// each time (32 min is capped). Success stops the timer and resets the pause to tvRetryFirstMs_.
void CataloguePage::tvArrived(const DirectoryResult& result) {
  tvResult_ = result;
  if (result.failed()) {
    tvRetry_.start(tvRetryMs_);
    tvRetryMs_ = std::min(2 * tvRetryMs_, kMaxTvRetryMs);
  } else {
    tvRetry_.stop();
    tvRetryMs_ = tvRetryFirstMs_;
  }
  if (tvChoice->isChecked()) showTv();
}

bool CataloguePage::tvListOld() const {
  // A list never fetched has an invalid time and counts as not old; older means over 86400
  // seconds.
  return tvResult_.fetchedAt.isValid() && tvResult_.fetchedAt.secsTo(QDateTime::currentDateTimeUtc()) > kTvListLifeSecs;
}

void CataloguePage::refreshTv() {
  // Does nothing before the first TV request or while a load is running.
  if (!tvAsked_ || tv_->isBusy()) return;
  if (tvResult_.failed() || tvListOld()) tv_->load();
}

void CataloguePage::showTv() {
  // A copy, so the failure, cache flag and age still reach showResult() when the stations are
  // filtered.
  DirectoryResult shown = tvResult_;
  const QString text = searchBox->text().trimmed();
  if (!text.isEmpty()) {
    shown.stations.clear();
    for (const Station& station : tvResult_.stations) {
      if (stations::matches(station, text)) shown.stations.append(station);
    }
  }
  showResult(shown);
}

QString CataloguePage::ageText(const QDateTime& fetchedAt, const QDateTime& now) {
  // Whole minutes, floored at 0 for a time in the future. Examples: 45 min gives "45 хв тому"; 90
  // min gives "1 год тому"; 2879 min gives "47 год тому"; 3000 min gives 3000/1440 = "2 дн тому".
  const qint64 minutes = std::max<qint64>(0, fetchedAt.secsTo(now) / 60);
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" хв тому");
  if (minutes < 48 * 60) return QString::number(minutes / 60) + QStringLiteral(" год тому");
  return QString::number(minutes / (24 * 60)) + QStringLiteral(" дн тому");
}

void CataloguePage::showResult(const DirectoryResult& result) {
  model_->setStations(result.stations);
  // Selects the first row so "Грати" works without a click.
  if (model_->rowCount() > 0) results->setCurrentIndex(model_->index(0));
  QString text;
  if (result.failed()) {
    text = directoryFailureText(result.failure, result.httpStatus);
    // On failure with cached stations the message adds their age.
    if (result.fromCache)
      text += QStringLiteral(" Показано збережені результати (") +
              ageText(result.fetchedAt, QDateTime::currentDateTimeUtc()) + QStringLiteral(").");
  } else if (result.stations.isEmpty()) {
    text = QStringLiteral("Нічого не знайдено.");
  } else {
    text = QStringLiteral("Знайдено: ") + QString::number(result.stations.size());
  }
  message->setText(text);
}

const Station* CataloguePage::current() const { return model_->station(results->currentIndex().row()); }

void CataloguePage::playCurrent() {
  const Station* station = current();
  if (!station) return;
  // Only stations with a directory id have a click reported.
  if (!station->id.isEmpty()) radio_->countClick(station->id);
  Q_EMIT play(StationChoice{
      station->name, station->url, StreamHeaders{station->userAgent, station->referrer}, station->logo, {}});
}

void CataloguePage::favouriteCurrent() {
  // Fields not named keep the Favourite defaults.
  if (const Station* station = current())
    Q_EMIT addFavourite({.name = station->name,
                         .url = station->url,
                         .logo = station->logo,
                         .userAgent = station->userAgent,
                         .referrer = station->referrer,
                         .stationId = station->id});
}

void CataloguePage::countPlay(const QString& stationId) { radio_->countClick(stationId); }
