#pragma once
// The system clipboard as the program uses it: plain text in, replacing what was
// there. Behind an interface so that a test can make it fail. GUI thread only.
#include <QString>

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's content with plain text; throws KveloraError("Cannot
  // open clipboard") when the text could not be placed there.
  virtual void setText(const QString& text) = 0;
};

// The desktop's clipboard, through Qt. After setting the text it checks that the
// program now owns the clipboard and that it holds exactly that text: the desktop
// can refuse the ownership (another program holds the clipboard), and then the
// clipboard still has its former content.
class SystemClipboard : public Clipboard {
 public:
  void setText(const QString& text) override;
};
