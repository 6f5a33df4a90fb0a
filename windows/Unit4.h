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
  QGroupBox* sGroupBox5;    // outer frame of the page
  QGroupBox* sGroupBox1;    // white holder of the page
  WebBrowser* WebBrowser1;  // the channel page
  QComboBox* sComboBox1;    // elite channels
  QLabel* sLabel1;          // "Резервні канали:"
  QComboBox* sComboBox2;    // reserve channels

  // Handlers.
  void sComboBox1Change();  // elite channel chosen
  void sComboBox2Change();  // reserve channel chosen

 protected:
  void FormClose() override;  // blank page on close

 private:
  void showPage(QComboBox* list, const ChannelList& rows);

  const Catalogue& catalogue_;
};

extern TForm4* Form4;
