// The web module's one entry point, looked up by name when the program loads it.
#include <QtGlobal>

#include "web/WebEngineBrowser.h"

extern "C" Q_DECL_EXPORT WebBrowser* kveloraMakeWebBrowser(QWidget* parent) { return new WebEngineBrowser(parent); }
