/*
 * Builds the about window: the logo, a two-line description, a dashed rule, a sunken scroll box
 * holding the credit label, and a second dashed rule at the bottom. creditText joins the version,
 * an author line and a contact address derived from services().siteBase, so the credits follow the
 * configured site.
 */
#include "windows/Unit3.h"

#include <QLabel>
#include <QScrollArea>
#include <QUrl>

#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/Version.h"

TForm3* Form3 = nullptr;

namespace {

const Form::Design kDesign{QStringLiteral("Про програму..."),
                           QSize(359, 337),
                           QPoint(807, 121),
                           Form::Frame::Single,
                           false,
                           QColor(),
                           FrameRules{.captionAlignment = Qt::AlignHCenter,
                                      .showAppIcon = false,
                                      .outlineMove = true,
                                      .screenSnap = true,
                                      .useGlobalColor = false}};

// A hyphen and a blank, 42 times over.
QString dashedRule() { return QStringLiteral("- ").repeated(42); }

// The project's contact page, under the project web site, shown without its scheme.
QString contactAddress() {
  // The page address is the site base with "/contact" appended as text. With a base of scheme and
  // host, the display string without the scheme is "//host/contact", and mid(2) leaves
  // "host/contact".
  const QUrl page(services().siteBase + QStringLiteral("/contact"));
  return page.toDisplayString(QUrl::RemoveScheme).mid(2);  // drops the "//" before the host
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font, QRect geometry) {
  auto* widget = new QLabel(text, parent);
  widget->setObjectName(QLatin1String(name));
  // Plain text, so the version or address text is never read as markup.
  widget->setTextFormat(Qt::PlainText);
  widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  widget->setFont(font);
  widget->setGeometry(geometry);
  return widget;
}

}  // namespace

QString TForm3::creditText() {
  return QStringLiteral("Поточна версія: ") + version::shortText() + QStringLiteral("\nАвтор: команда Kvelora\n") +
         contactAddress();
}

TForm3::TForm3() : Form(kDesign) {
  setFont(fonts::msSansSerif8());

  Image1 = new TImage(client());
  Image1->setObjectName("Image1");
  Image1->setGeometry(8, 13, 60, 60);
  Image1->setPicture(QStringLiteral(":/pictures/logo.svg"));

  sLabel1 = label(client(), "sLabel1",
                  QStringLiteral("Kvelora \u2013 Програма, для перегляду/прослуховування\n"
                                 "україномовних ТБ та радіо станцій в режимі on-line."),
                  fonts::arial(8), QRect(70, 43, 285, 28));
  sLabel3 = label(client(), "sLabel3", dashedRule(), fonts::arial(8), QRect(64, 80, 294, 14));

  sScrollBox1 = new QScrollArea(client());
  sScrollBox1->setObjectName("sScrollBox1");
  sScrollBox1->setGeometry(8, 96, 345, 225);
  sScrollBox1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The credits widget is sized to the box's viewport, while sLabel2 keeps its fixed place inside
  // it.
  sScrollBox1->setWidgetResizable(true);
  auto* credits = new QWidget;
  credits->setObjectName("sScrollBox1Contents");
  sScrollBox1->setWidget(credits);
  sLabel2 = label(credits, "sLabel2", creditText(), fonts::arial(8, true), QRect(8, 8, 168, 42));

  // Our stand-in font's hyphens and blanks run wider than the design font's; set a
  // little closer, the bottom rule fits its shorter box.
  QFont closer = fonts::msSansSerif8();
  // AbsoluteSpacing is in pixels, so 84 characters at -0.4 each narrow the rule by about 34
  // pixels. That is close to the 42 pixels by which sLabel4's 252-pixel box is narrower than
  // sLabel3's 294-pixel box.
  closer.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
  sLabel4 = label(client(), "sLabel4", dashedRule(), closer, QRect(64, 320, 252, 13));
}
