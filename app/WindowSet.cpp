#include "app/WindowSet.h"

#include <QAction>

#include "platform/Log.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"

namespace {
template <typename T>
void create(T*& form, const char* name) {
  form = new T();
  qCInfo(lifecycle, "%s created", name);
}
}  // namespace

WindowSet::WindowSet() {
  create(Form1, "Form1");
  create(Form2, "Form2");
  create(Form3, "Form3");
  create(Form4, "Form4");
  create(Form5, "Form5");
}

namespace {
template <typename T>
void destroy(T*& form, const char* name) {
  form->hide();
  delete form;
  form = nullptr;
  qCInfo(lifecycle, "%s destroyed", name);
}

// The main window's save at the end may show an error box after the other windows
// are gone. Nothing may reach them then: the tray icon stops answering, and every
// menu item and shortcut of the main window (the tray menu's included) is disabled.
void stopUserInput() {
  Form1->CoolTrayIcon1->stopAnswering();
  for (QAction* action : Form1->findChildren<QAction*>()) action->setEnabled(false);
}
}  // namespace

WindowSet::~WindowSet() {
  stopUserInput();
  destroy(Form5, "Form5");
  destroy(Form4, "Form4");
  destroy(Form3, "Form3");
  destroy(Form2, "Form2");
  destroy(Form1, "Form1");
}
