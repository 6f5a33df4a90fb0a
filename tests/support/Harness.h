#pragma once
// Builds the program's five windows for a test, with recording doubles in place of
// the player, the browser, the shell and the clipboard, a temporary settings
// folder, and an error box that records its messages instead of showing them.
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "support/Doubles.h"

class WindowSet;
struct Catalogue;

class Harness {
 public:
  struct Options {
    bool realPlayer = false;
    QString audioFile;  // with the real player: its sound goes to this WAV file, not to a sound device
    bool realBrowser = false;
    const Catalogue* catalogue = nullptr;  // the built-in one when null
    QString siteBase = QStringLiteral("http://site.test");
    bool skins = false;  // the skin engine dresses the windows, as in the program
  };
  Harness();  // default options
  explicit Harness(const Options& options);
  ~Harness();  // destroys the windows (running FormDestroy) and restores the services

  // Creates the windows; the settings files may be prepared in folder() before.
  void start();
  // Destroys the windows in reverse order, as the program's shutdown does.
  void stop();

  QString folder() const;                          // the settings folder, with its trailing separator
  RecordingPlayer* player() const;                 // null with the real player
  RecordingBrowser* browser(int formIndex) const;  // the browser double of Form1 or Form4
  std::shared_ptr<RecordingShell> shell;
  std::shared_ptr<RecordingClipboard> clipboard;
  QStringList errors;  // messages the error box would have shown

 private:
  Options options_;
  QTemporaryDir dir_;
  bool ownCacheHome_ = false;  // XDG_CACHE_HOME was set to a folder in dir_
  std::unique_ptr<WindowSet> windows_;
};
