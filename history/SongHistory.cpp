/*
 * Wires the parts together: titles go to the log, which writes to the store and tells of new
 * songs. The notifier shows them with the last logo when the store's notify option is on.
 */
#include "history/SongHistory.h"

namespace history {

SongHistory::SongHistory(const QString& dataFolder, const QDBusConnection& bus, std::function<bool()> mainWindowActive,
                         QObject* parent)
    : QObject(parent), store_(dataFolder), log_(&store_), notifier_(bus, std::move(mainWindowActive)) {
  connect(&store_, &HistoryStore::optionsChanged, this,
          [this](const Options& options) { notifier_.setEnabled(options.notify); });
  connect(&log_, &SongLog::songStarted, this, [this](const QString& station, const QString&, const QString& title) {
    notifier_.songStarted(station, title, logo_);
  });
}

void SongHistory::heard(const QString& station, const QString& locator, const QString& title, const QDateTime& at,
                        const QImage& logo) {
  // Stored first, because log_.heard can emit songStarted directly on this thread, and that
  // handler reads logo_.
  logo_ = logo;
  log_.heard(station, locator, title, at);
}

void SongHistory::silent(const QDateTime& at) { log_.silent(at); }

}  // namespace history
