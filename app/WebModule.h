#pragma once
// The web engine's part of the program (web/) is a module of its own, built into the
// program's file and loaded only when the first page is to be shown, after the first
// paint: start-up then neither loads nor relocates Qt WebEngine's libraries.
#include <QString>

class QWidget;
class WebBrowser;

// Makes the web engine's browser component as a child of parent, loading the module
// the first time; null, with the reason in *error, when the module cannot be loaded.
WebBrowser* makeWebBrowserFromModule(QWidget* parent, QString* error);
