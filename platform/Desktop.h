#pragma once
// The shell's "open" of an address in the default program (normally the web
// browser). Tests replace it to observe or to fail.
#include <QString>
#include <QUrl>

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Asks the desktop to open the address; false when nothing could open it.
  virtual bool open(const QUrl& url) = 0;
};

class DesktopShellOpener : public ShellOpener {
 public:
  bool open(const QUrl& url) override;
};
