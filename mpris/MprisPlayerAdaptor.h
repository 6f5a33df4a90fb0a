#pragma once
// The MPRIS2 player interface, org.mpris.MediaPlayer2.Player: the transport commands,
// the playback status, the channel as the track, and the volume. A live stream has
// no position, no seeking and no next or previous channel.
// Threading: GUI thread; Qt D-Bus calls it there.
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MprisService;

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
  Q_PROPERTY(double Rate READ rate WRITE setRate)
  Q_PROPERTY(double MinimumRate READ rate CONSTANT)
  Q_PROPERTY(double MaximumRate READ rate CONSTANT)
  Q_PROPERTY(QVariantMap Metadata READ metadata)
  Q_PROPERTY(double Volume READ volume WRITE setVolume)
  Q_PROPERTY(qlonglong Position READ position)
  Q_PROPERTY(bool CanGoNext READ no CONSTANT)
  Q_PROPERTY(bool CanGoPrevious READ no CONSTANT)
  Q_PROPERTY(bool CanPlay READ canPlay)
  Q_PROPERTY(bool CanPause READ canPlay)
  Q_PROPERTY(bool CanSeek READ no CONSTANT)
  Q_PROPERTY(bool CanControl READ yes CONSTANT)

 public:
  explicit MprisPlayerAdaptor(MprisService* service);

  QString playbackStatus() const;
  double rate() const { return 1.0; }
  void setRate(double) {}  // a live stream plays at its own rate
  QVariantMap metadata() const;
  double volume() const;
  void setVolume(double volume);
  qlonglong position() const { return 0; }
  bool canPlay() const;
  bool no() const { return false; }
  bool yes() const { return true; }

 public Q_SLOTS:
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  // With CanGoNext, CanGoPrevious and CanSeek false these have no effect, as MPRIS asks.
  void Next() {}
  void Previous() {}
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  void OpenUri(const QString& uri);

 Q_SIGNALS:
  void Seeked(qlonglong position);

 private:
  MprisService* service_;
};
