#include "windows/Unit4.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/WebBrowser.h"
#include "platform/Wire.h"
#include "windows/ChannelListBox.h"
#include "windows/Unit1.h"

TForm4* Form4 = nullptr;

TForm4::TForm4()
    : Form(Design{QStringLiteral("Елітні телеканали"), QSize(465, 479), QPoint(658, 107), Form::Frame::Dialog, false,
                  QColor(),
                  FrameRules{.captionAlignment = Qt::AlignHCenter,
                             .showAppIcon = true,
                             .outlineMove = false,
                             .screenSnap = true,
                             .useGlobalColor = true}}),
      catalogue_(*services().catalogue) {
  setFont(fonts::msSansSerif8());

  sGroupBox5 = new TsGroupBox(client());
  sGroupBox5->setObjectName("sGroupBox5");
  sGroupBox5->setFont(fonts::arial(8));
  sGroupBox5->setGeometry(8, 0, 449, 401);

  sGroupBox1 = new TsGroupBox(sGroupBox5);
  sGroupBox1->setObjectName("sGroupBox1");
  sGroupBox1->setGeometry(6, 17, 435, 376);
  QPalette white = sGroupBox1->palette();
  white.setColor(QPalette::Window, Qt::white);
  sGroupBox1->setPalette(white);
  sGroupBox1->setAutoFillBackground(true);

  // Larger than its frame and shifted up and left, so the page's margins and the
  // browser's scroll bars stay out of sight.
  WebBrowser1 = services().makeBrowser(sGroupBox1);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setFocusPolicy(Qt::NoFocus);
  WebBrowser1->setGeometry(-20, -18, 600, 480);
  WebBrowser1->setUnavailableText(QStringLiteral("Сторінка каналу зараз недоступна"));

  sComboBox1 = channelListBox(client(), "sComboBox1", catalogue_.elite, QRect(8, 408, 449, 22), 14, fonts::arial(8));
  sLabel1 = new QLabel(QStringLiteral("Резервні канали:"), client());
  sLabel1->setObjectName("sLabel1");
  sLabel1->setGeometry(8, 432, 87, 13);
  sComboBox2 =
      channelListBox(client(), "sComboBox2", catalogue_.reserve, QRect(8, 448, 449, 21), 13, fonts::msSansSerif8());
  // Screen readers name each list: the reserve list by its caption, the elite list, which has none, by the window's.
  sLabel1->setBuddy(sComboBox2);
  sComboBox1->setAccessibleName(QStringLiteral("Елітні телеканали"));

  // `activated` comes with every choice, the row already selected included, so
  // choosing a page again reloads it.
  wire(sComboBox1, &QComboBox::activated, this, &TForm4::sComboBox1Change);
  wire(sComboBox2, &QComboBox::activated, this, &TForm4::sComboBox2Change);
}

void TForm4::showPage(QComboBox* list, const ChannelList& rows) {
  const int i = list->currentIndex();
  if (i >= 1 && i < int(rows.size()))
    WebBrowser1->Navigate(TForm1::siteBase() + QStringLiteral("/kvelora/elite/") + rows[std::size_t(i)].target);
}

void TForm4::sComboBox1Change() { showPage(sComboBox1, catalogue_.elite); }
void TForm4::sComboBox2Change() { showPage(sComboBox2, catalogue_.reserve); }

// The closing page replaces the channel page, so nothing plays on in the hidden window.
void TForm4::FormClose() { WebBrowser1->Navigate(TForm1::siteBase() + QStringLiteral("/kvelora/zen.htm")); }
