#pragma once
// The alarm's own sound, shipped inside the program (":/sounds/chime.ogg", made by
// scripts/make-chime.py), put on disk where libVLC can open it: a file in the folder
// it is given (the cache), written on a worker thread when the program starts and only when missing or
// different. If that folder cannot take it, a private temporary file is used.
// locator() is empty until the file is there. GUI thread, apart from the writing.
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryFile;

class AlarmSound : public QObject {
  Q_OBJECT
 public:
  static const QString kResource;  // ":/sounds/chime.ogg"
  static const QString kFileName;  // "alarm-sound.ogg"

  explicit AlarmSound(QObject* parent = nullptr);
  ~AlarmSound() override;

  // Starts writing the sound into `folder` (with its trailing separator).
  void prepare(const QString& folder);
  QString locator() const { return locator_; }  // a file: URL, or empty

 Q_SIGNALS:
  void ready(const QString& locator);

 private:
  QString locator_;
  std::shared_ptr<QTemporaryFile> fallback_;
};
