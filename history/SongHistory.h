#pragma once
// The song history and its notifications as the program wires them: one object that
// the record of what is playing tells of each title and of each silence, and that the
// stations window's "Історія" page reads (store()). The notifications follow the
// "notify" option kept with the history. GUI thread; nothing here waits on a file or
// on the bus.
#include <QDBusConnection>
#include <QImage>
#include <QObject>

#include <functional>

#include "history/HistoryStore.h"
#include "history/SongLog.h"
#include "history/SongNotifier.h"

namespace history {

class SongHistory : public QObject {
  Q_OBJECT
 public:
  // dataFolder: services().dataFolder; bus: the session bus (a test's own one in tests);
  // mainWindowActive: true while the main window is the active window.
  SongHistory(const QString& dataFolder, const QDBusConnection& bus, std::function<bool()> mainWindowActive,
              QObject* parent = nullptr);

  // The title or the station changed while playing; logo: the station's, when known.
  void heard(const QString& station, const QString& locator, const QString& title, const QDateTime& at,
             const QImage& logo = {});
  // Playing paused, stopped or failed.
  void silent(const QDateTime& at);

  HistoryStore* store() { return &store_; }
  SongNotifier* notifier() { return &notifier_; }

 private:
  HistoryStore store_;
  SongLog log_;
  SongNotifier notifier_;
  QImage logo_;  // the logo of the station heard last
};

}  // namespace history
