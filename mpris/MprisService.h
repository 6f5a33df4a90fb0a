#pragma once
// The program on the session bus as an MPRIS2 media player: the bus name
// org.mpris.MediaPlayer2.kvelora, the object /org/mpris/MediaPlayer2 with the root
// and the player interfaces (MprisRootAdaptor, MprisPlayerAdaptor), and the
// PropertiesChanged signals that let the desktop's widgets follow.
//
// Threading: GUI thread only. Qt D-Bus delivers the calls there, between other events.
// Errors: a command that fails answers its D-Bus caller with an error; nothing is
// shown on screen, and the error box never opens for a call from the bus. A refused
// Volume write is the one exception to the answer: Qt D-Bus replies to property
// writes itself, so that caller sees success and reads the volume back unchanged.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

#include <functional>

#include "mpris/MprisHost.h"
#include "player/PlayerStatus.h"

class MprisService : public QObject, protected QDBusContext {
  Q_OBJECT
 public:
  static const QString kServiceName;  // org.mpris.MediaPlayer2.kvelora
  static const QString kObjectPath;   // /org/mpris/MediaPlayer2

  MprisService(MprisHost host, QObject* parent = nullptr);
  ~MprisService() override;

  // Puts the object on the given bus and asks for the bus name without waiting for the
  // answer (busNameAnswered). False (and a warning) when there is no bus; a name that
  // is taken gives a warning later. The program runs on as before either way.
  bool registerOn(const QDBusConnection& bus);
  bool isRegistered() const { return registered_; }  // the bus name is ours

  // Reads the player's record again and signals whatever changed. Cheap; it runs on
  // each of the record's own signals (the service follows the player alone).
  void refresh();

  // What the adaptors serve.
  QString playbackStatus() const;
  QVariantMap metadata() const;
  double volume() const;
  bool hasLocator() const;
  void play();
  void pause();
  void playPause();
  void stop();
  void setVolume(double volume);
  void raise();
  void quit();
  void refuseOpenUri();

 Q_SIGNALS:
  void busNameAnswered(bool owned);

 private:
  QVariantMap playerProperties() const;
  PlayerStatus playerState() const;
  QString artUrl() const;
  // Runs one command for a D-Bus caller; a KveloraError becomes the caller's error reply.
  void runForCaller(const std::function<void()>& command);

  MprisHost host_;
  QDBusConnection bus_;
  bool objectRegistered_ = false;
  bool registered_ = false;
  // The track id follows the locator: a new locator gets the next number when the
  // metadata is next read, so reading it is what numbers it.
  mutable QString trackLocator_;
  mutable int trackNumber_ = 0;
  QString artUrl_;
  QVariantMap published_;  // the player properties as last signalled
};
