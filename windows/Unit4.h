#pragma once
// The elite channels window `TForm4`: channel pages of the project web site in an
// embedded browser, chosen from the elite list or the reserve list.
#include "catalogue/Catalogue.h"
#include "platform/Form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class WebBrowser;

class TForm4 : public Form {
  Q_OBJECT
 public:
  TForm4();

  // Components, under their design names.
  QGroupBox *sGroupBox5, *sGroupBox1;
  WebBrowser* WebBrowser1;
  QComboBox* sComboBox1;
  QLabel* sLabel1;
  QComboBox* sComboBox2;

  // Handlers.
  void sComboBox1Change();
  void sComboBox2Change();

 protected:
  void FormClose() override;

 private:
  void showPage(QComboBox* list, const ChannelList& rows);

  const Catalogue& catalogue_;
};

extern TForm4* Form4;
