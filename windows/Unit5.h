#pragma once
// The project-support window `TForm5`: two payment services' logos with the
// project's five account identifiers, a button beside each that copies it to the
// clipboard, and a link to the project's SMS-donation page. The main window's link
// "Допомога проекту" shows it. GUI thread only.
#include "platform/Form.h"

class QLabel;
class QPushButton;
class TImage;
class TsWebLabel;

class TForm5 : public Form {
  Q_OBJECT
 public:
  TForm5();

  // The address sWebLabel1 opens: the SMS-donation page under the project web site.
  static QString smsPageAddress();

  // Components, under their design names.
  TImage* Image1;          // the first payment service's logo
  TImage* Image2;          // wallet icon of row 1
  QLabel* Label1;          // identifier 1 (U…)
  QPushButton* Button1;    // copies identifier 1
  TImage* Image3;          // wallet icon of row 2
  QLabel* Label2;          // identifier 2 (R…)
  QPushButton* Button2;    // copies identifier 2
  TImage* Image4;          // wallet icon of row 3
  QLabel* Label3;          // identifier 3 (Z…)
  QPushButton* Button3;    // copies identifier 3
  TImage* Image5;          // wallet icon of row 4
  QLabel* Label4;          // identifier 4 (E…)
  QPushButton* Button4;    // copies identifier 4
  TImage* Image6;          // the second payment service's logo, its lower part cut off
  TImage* Image7;          // wallet icon of row 5
  QLabel* Label5;          // identifier 5 (14 digits)
  QPushButton* Button5;    // copies identifier 5
  TImage* Image8;          // the SMS-donation piggy bank, its lower part cut off
  TsWebLabel* sWebLabel1;  // opens the SMS-donation page on a press

  // Handlers.
  void Button1Click();  // copies Label1's text, then says so
  void Button2Click();  // copies Label2's text, then says so
  void Button3Click();  // copies Label3's text, then says so
  void Button4Click();  // copies Label4's text, then says so
  void Button5Click();  // copies Label5's text, then says so

 private:
  void buildRows();
  void wireHandlers();
  // The body of the five click handlers: the row's label text to the clipboard, then the message.
  void copyToClipboard(const QLabel* label);
};

extern TForm5* Form5;
