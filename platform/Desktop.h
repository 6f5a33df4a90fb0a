#pragma once
// The desktop services the program asks for: the shell's "open" of an address in
// the default program, and the clipboard. Tests replace them to observe or to fail.
#include <QString>
#include <QUrl>

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Asks the desktop to open the address; false when nothing could open it.
  virtual bool open(const QUrl& url) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard with plain text; throws KveloraError when it cannot.
  virtual void setText(const QString& text) = 0;
};

class DesktopShellOpener : public ShellOpener {
 public:
  bool open(const QUrl& url) override;
};

class SystemClipboard : public Clipboard {
 public:
  void setText(const QString& text) override;
};
