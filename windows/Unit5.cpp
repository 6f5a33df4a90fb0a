/*
 * Builds the support window: a logo, five account rows, two more pictures and a link to the
 * SMS-donation page. Each row's wallet icon, identifier label and copy button come from one entry
 * of kRows. Its member pointers let buildRows store the new widgets into the TForm5 fields and let
 * wireHandlers connect each button to its handler. Row i's text is kIdentifiers[i], so the two
 * arrays must stay in the same order, and kIdentifiers needs at least as many entries as kRows;
 * both have five. Every copy handler goes through copyToClipboard.
 */
#include "windows/Unit5.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "platform/Clipboard.h"
#include "platform/Controls.h"
#include "platform/Message.h"
#include "platform/Services.h"
#include "platform/WebLabel.h"
#include "platform/Wire.h"

TForm5* Form5 = nullptr;

namespace {

const Form::Design kDesign{QStringLiteral("Допомога проекту"),
                           QSize(376, 314),
                           QPoint(733, 123),
                           Form::Frame::Dialog,
                           false,
                           QColor(Qt::white),
                           FrameRules{.captionAlignment = Qt::AlignHCenter,
                                      .showAppIcon = true,
                                      .outlineMove = false,
                                      .screenSnap = true,
                                      .useGlobalColor = true}};

// The project's payment accounts and its SMS-donation page. PLACEHOLDERS until the
// project has accounts of its own: they have the services' forms (a letter U, R, Z
// or E and twelve digits; fourteen digits) but belong to nobody.
constexpr const char* kIdentifiers[] = {"U100000000001", "R200000000002", "Z300000000003", "E400000000004",
                                        "50000000000005"};
// Appended as is to siteBase, so it brings its own leading slash.
constexpr char kSmsPagePath[] = "/kvelora/sms/";  // under the project web site

// One row of the window: a wallet icon, the identifier's label and its copy button.
struct Row {
  // Pointer to the TForm5 field that receives the row's widget; `this->*image` writes through it.
  TImage* TForm5::*image;
  const char* imageName;
  QRect imageGeometry;
  QLabel* TForm5::*label;
  const char* labelName;
  QRect labelGeometry;
  QPushButton* TForm5::*button;
  const char* buttonName;
  QRect buttonGeometry;
  void (TForm5::*click)();
};

// The first four rows sit 16 pixels apart, from y 64 to 112. The fifth is at 192, below Image6,
// which covers y 128 to 185.
const Row kRows[] = {
    {&TForm5::Image2,
     "Image2",
     {8, 64, 16, 16},
     &TForm5::Label1,
     "Label1",
     {32, 64, 92, 15},
     &TForm5::Button1,
     "Button1",
     {136, 64, 113, 16},
     &TForm5::Button1Click},
    {&TForm5::Image3,
     "Image3",
     {8, 80, 16, 16},
     &TForm5::Label2,
     "Label2",
     {32, 80, 92, 15},
     &TForm5::Button2,
     "Button2",
     {136, 80, 113, 16},
     &TForm5::Button2Click},
    {&TForm5::Image4,
     "Image4",
     {8, 96, 16, 16},
     &TForm5::Label3,
     "Label3",
     {32, 96, 91, 15},
     &TForm5::Button3,
     "Button3",
     {136, 96, 113, 16},
     &TForm5::Button3Click},
    {&TForm5::Image5,
     "Image5",
     {8, 112, 16, 16},
     &TForm5::Label4,
     "Label4",
     {32, 112, 91, 15},
     &TForm5::Button4,
     "Button4",
     {136, 112, 113, 16},
     &TForm5::Button4Click},
    {&TForm5::Image7,
     "Image7",
     {8, 192, 16, 18},
     &TForm5::Label5,
     "Label5",
     {32, 194, 98, 15},
     &TForm5::Button5,
     "Button5",
     {136, 192, 113, 16},
     &TForm5::Button5Click},
};

// A picture at its own size, drawn from the box's top-left corner and cut off at
// the box's edges.
TImage* picture(QWidget* parent, const char* name, const char* pictureName, QRect geometry) {
  auto* image = new TImage(parent);
  image->setObjectName(QLatin1String(name));
  image->setGeometry(geometry);
  image->setPixmap(QPixmap(QStringLiteral(":/pictures/") + QLatin1String(pictureName)));
  return image;
}

}  // namespace

// Adds kSmsPagePath to the site base; sWebLabel1 takes this address when the window is built.
QString TForm5::smsPageAddress() { return services().siteBase + QLatin1String(kSmsPagePath); }

TForm5::TForm5() : Form(kDesign) {
  setFont(fonts::msSansSerif8());
  Image1 = picture(client(), "Image1", "support_service1.svg", QRect(8, 0, 57, 57));
  buildRows();
  Image6 = picture(client(), "Image6", "support_service2.svg", QRect(0, 128, 193, 57));
  Image8 = picture(client(), "Image8", "support_piggybank.svg", QRect(0, 216, 193, 73));

  sWebLabel1 = new TsWebLabel(QStringLiteral("СМС Скарбничка проекту Kvelora"), client());
  sWebLabel1->setObjectName("sWebLabel1");
  sWebLabel1->setGeometry(8, 296, 181, 14);
  sWebLabel1->setFonts(fonts::arial(8), fonts::msSansSerif8());
  sWebLabel1->URL = smsPageAddress();

  // Runs after buildRows, since it reads the button fields that buildRows fills.
  wireHandlers();
}

void TForm5::buildRows() {
  for (std::size_t index = 0; index < std::size(kRows); ++index) {
    const Row& row = kRows[index];
    this->*row.image = picture(client(), row.imageName, "support_wallet.svg", row.imageGeometry);

    // The identifier comes by the row's index, not from the Row entry.
    auto* label = new QLabel(QLatin1String(kIdentifiers[index]), client());
    label->setObjectName(QLatin1String(row.labelName));
    label->setTextFormat(Qt::PlainText);
    label->setFont(fonts::arial(9, true));
    label->setForegroundRole(QPalette::WindowText);
    label->setGeometry(row.labelGeometry);
    this->*row.label = label;

    auto* button = new QPushButton(QStringLiteral("Копіювати в буфер"), client());
    button->setObjectName(QLatin1String(row.buttonName));
    button->setFont(fonts::arial(8));
    button->setGeometry(row.buttonGeometry);
    // The copy buttons do not become the default button when they take focus.
    button->setAutoDefault(false);
    this->*row.button = button;
  }
}

void TForm5::wireHandlers() {
  for (const Row& row : kRows) wire(this->*row.button, &QPushButton::clicked, this, row.click);
}

// Copies the text the label shows rather than reading kIdentifiers again, then tells the user with
// a message on this window.
void TForm5::copyToClipboard(const QLabel* label) {
  services().clipboard->setText(label->text());
  message::show(this, QStringLiteral("Збережено в буфер"));
}

// Each handler passes the label of its own row; kRows ties Button n to the matching ButtonnClick.
void TForm5::Button1Click() { copyToClipboard(Label1); }
void TForm5::Button2Click() { copyToClipboard(Label2); }
void TForm5::Button3Click() { copyToClipboard(Label3); }
void TForm5::Button4Click() { copyToClipboard(Label4); }
void TForm5::Button5Click() { copyToClipboard(Label5); }
