#pragma once
// Tells when the machine resumes from sleep: logind's PrepareForSleep(false) on the
// system bus. Reaching the system bus may take a moment, so the connection and the
// subscription are made on a worker thread; the signal is then delivered on the GUI
// thread. With no system bus or no logind, resumed() never comes, and the clock's
// minute looks and jump check stand in. GUI thread, apart from that set-up.
#include <QFuture>
#include <QObject>
#include <QString>

class ResumeWatch : public QObject {
  Q_OBJECT
 public:
  explicit ResumeWatch(QObject* parent = nullptr);
  ~ResumeWatch() override;  // waits for the set-up, which only talks to the local bus

  // Subscribes on the system bus, or on the bus at `address` (tests pass a private one).
  void start(const QString& address = QString());
  bool subscribed() const;  // the subscription is in place (false until the set-up ends)

 Q_SIGNALS:
  void resumed();
  void sleeping();  // the machine is about to sleep
  void subscribedChanged(bool subscribed);

 private Q_SLOTS:
  void prepareForSleep(bool start);

 private:
  QString privateName_;
  bool privateBus_ = false;
  QFuture<bool> setUp_;
  bool subscribed_ = false;
};
