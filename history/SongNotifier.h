#pragma once
// Song notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus):
//  - off until switched on;
//  - one bubble that replaces the last one (replaces_id), marked transient, with the
//    station's logo when one is known (image-data) or the program's icon;
//  - at most one per interval (ten seconds): a song that starts sooner waits, and only
//    the latest waiting one is shown when the interval is up;
//  - none while the main window is active (the predicate given);
//  - the title is the summary, which is never markup; the station is the body, escaped
//    when the service reads markup there.
// Every call is asynchronous: with no service, or one that never answers, nothing
// happens and nothing waits. GUI thread.
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace history {

class SongNotifier : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 10 * 1000;
  static constexpr int kCallTimeoutMs = 5 * 1000;
  static constexpr int kLogoSide = 96;
  static constexpr int kMaxStation = 200;

  SongNotifier(const QDBusConnection& bus, std::function<bool()> mainWindowActive, QObject* parent = nullptr);

  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  void setInterval(int ms) { interval_.setInterval(ms); }

  // A new song started on a station (logo: the station's, or none).
  void songStarted(const QString& station, const QString& title, const QImage& logo = {});

 private:
  struct Bubble {
    QString station;
    QString title;
    QImage logo;
  };
  enum class Markup { unknown, asking, plain, markup };

  void showWaiting();
  void askCapabilities();
  void send(const Bubble& bubble);

  QDBusConnection bus_;
  std::function<bool()> mainWindowActive_;
  QTimer interval_;
  bool enabled_ = false;
  bool calling_ = false;  // a Notify call has not been answered yet
  uint replacesId_ = 0;
  Markup markup_ = Markup::unknown;
  std::optional<Bubble> waiting_;
};

}  // namespace history
