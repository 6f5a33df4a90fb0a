#include "app/WindowSet.h"

#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"

WindowSet::WindowSet() {
  Form1 = new TForm1();
  Form2 = new TForm2();
  Form3 = new TForm3();
  Form4 = new TForm4();
  Form5 = new TForm5();
}

namespace {
template <typename T>
void destroy(T*& form) {
  form->hide();
  delete form;
  form = nullptr;
}
}  // namespace

WindowSet::~WindowSet() {
  destroy(Form5);
  destroy(Form4);
  destroy(Form3);
  destroy(Form2);
  destroy(Form1);
}
